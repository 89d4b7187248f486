#pragma once
#include "core/SubsystemImplementation.h"

// Keeps the game variables; archives them at shutdown when asked to.
class GameVarManager : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}

    void SetSaveOnShutdown(bool save) { m_saveOnShutdown = save; }
    bool GetSaveOnShutdown() const { return m_saveOnShutdown; }

private:
    bool m_saveOnShutdown = false;
};
