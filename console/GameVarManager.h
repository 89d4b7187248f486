#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "core/SubsystemImplementation.h"

#include <vector>

class GameVar;

// The register of all game variables: finds them by name and prefix, applies
// command-line options that name one, and archives them when asked to.
class GameVarManager : public SubsystemImplementation
{
public:
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override;
    void Update() override {}

    void RegisterGameVar(GameVar* variable);
    void UnregisterGameVar(GameVar* variable);
    GameVar* FindGameVar(const BasicCaseInsensitiveString<>& name) const;
    std::vector<GameVar*> FindGameVarsByPrefix(const BasicCaseInsensitiveString<>& prefix) const;
    void OverwriteGameVarsFromCommandLine();

    void SetSaveOnShutdown(bool save) { m_saveOnShutdown = save; }
    bool GetSaveOnShutdown() const { return m_saveOnShutdown; }

private:
    std::vector<GameVar*> m_gameVars;
    bool m_saveOnShutdown = false;
};
