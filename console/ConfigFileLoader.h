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
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <atomic>
#include <list>
#include <memory>
#include <string>

class QuilCommand;

class ConfigFileLoader : public SubsystemImplementation
{
public:
    // How long a shutdown waits for the start-up files before it gives up.
    static constexpr unsigned int STARTUP_FILES_WAIT_MILLISECONDS = 30000;

    ConfigFileLoader();
    ~ConfigFileLoader() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override {}

    void ExecCommandsFromFileCommand(const std::string& arguments);

    // True once the start-up files have been run. Otherwise, while the
    // loading thread is still on its way to them, waits for them (at most
    // STARTUP_FILES_WAIT_MILLISECONDS) and tells whether they were run.
    bool WaitForStartupFiles() const;

private:
    std::unique_ptr<QuilCommand> m_execCommand;
    std::atomic<bool> m_hasRunStartupFiles = false;
};

extern Subsystem<ConfigFileLoader> theConfigFileLoader;
