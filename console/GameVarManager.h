#pragma once
// The register of all game variables. It takes over the variables queued at
// static construction, finds variables by name and prefix for the command
// system, applies the command-line options that name a variable, offers
// "GameVarList", and at a shutdown that asks for it writes every archived
// variable as a command line to "GameVars.txt" under "UserDataPath", which
// the configuration file loader runs again at the next start.
//
// Threads: lookups come from every thread that runs commands, and the
// loading thread applies the command line a second time; one recursive
// mutex guards the register. It is never held while logging (the log asks
// for the "Developer" variable) or while calling into the command system.
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/SubsystemImplementation.h"

#include <memory>
#include <string>
#include <vector>

class GameVar;
class QuilCommand;
class QuilPath;

class GameVarManager : public SubsystemImplementation
{
public:
    GameVarManager();
    ~GameVarManager() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override;
    void Shutdown() override;
    void Update() override {}

    // Null is ignored. A name registered twice keeps both; lookups find the
    // first.
    void RegisterGameVar(GameVar* variable);
    void UnregisterGameVar(GameVar* variable);
    GameVar* FindGameVar(const BasicCaseInsensitiveString<>& name);
    // In registration order; an empty prefix gives every variable.
    std::vector<GameVar*> FindGameVarsByPrefix(const BasicCaseInsensitiveString<>& prefix);
    void OverwriteGameVarsFromCommandLine();

    void ListGameVars(const std::string& arguments);
    // Always under "UserDataPath", whatever the path's root. A value that
    // would not read back as written is left out with a red line.
    void SaveVariablesToFile(const QuilPath& path);

    void SetSaveOnShutdown(bool save) { m_saveOnShutdown = save; }
    bool GetSaveOnShutdown() const { return m_saveOnShutdown; }

private:
    std::vector<GameVar*> m_gameVars;
    bool m_saveOnShutdown = false;
    std::unique_ptr<QuilCommand> m_gameVarListCommand;
    // The options as they were at start-up, (name, argument text) pairs: the
    // application runs and consumes its list before the loading thread
    // applies the options the second time.
    std::vector<std::string> m_commandLine;
    Mutex m_mutex;
};
