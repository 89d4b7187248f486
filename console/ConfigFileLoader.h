#pragma once
// The configuration file loader runs command files. At every start, on the
// loading thread, it runs "Default.cfg" of the game data, then the archive
// "GameVars.txt" of the user data, then applies the command-line variables
// once more, so that a value in the archive overrides the default file and
// the command line overrides both. Its "exec" command runs any command file
// of the game data. Missing start-up files are the normal first-run case and
// are skipped silently.
//
// Its readiness also gates every game variable's change function: none runs
// before this loader has started.
#include "console/SettingsFileKeeper.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <list>
#include <memory>
#include <string>

class QuilCommand;

class ConfigFileLoader : public SubsystemImplementation
{
public:
    ConfigFileLoader();
    ~ConfigFileLoader() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override {}

    void ExecCommandsFromFileCommand(const std::string& arguments);

    // Runs "Default.cfg", "GameVars.txt" and the command line's variables,
    // once: a later call (or one on another thread while they run) waits for
    // that run and does nothing more. The threaded load calls it; so does a
    // shutdown that saves the archive, which must not save before the
    // archive has been read back (a "Quit" right at start).
    void RunStartupFiles();
    // True when "GameVars.txt" may be written now (see SettingsFileKeeper).
    bool PrepareArchiveForWriting();

private:
    std::unique_ptr<QuilCommand> m_execCommand;
    Mutex m_startupFilesMutex;
    bool m_hasRunStartupFiles = false;
    SettingsFileKeeper m_archive;
};

extern Subsystem<ConfigFileLoader> theConfigFileLoader;
