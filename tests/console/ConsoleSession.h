#pragma once
#include "tests/console/ConsoleTestSupport.h"

namespace ConsoleTestSupport
{
// The console's subsystems, started once in this process by the first test
// that asks, over their own data and save folders, and shut down after the
// last test.
class ConsoleSession
{
public:
    static ConsoleSession& Get()
    {
        static ConsoleSession session;
        return session;
    }
    static bool IsStarted() { return s_isStarted; }

    TempFolder m_data;
    TempFolder m_save;

private:
    ConsoleSession()
    {
        StartConsole(m_data, m_save);
        s_isStarted = true;
    }

    static inline bool s_isStarted = false;
};

class ConsoleSessionEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        if (!ConsoleSession::IsStarted())
            return;
        theSubsystemManager.ShutDownSystems();
        theSubsystemManager.DestroySystems();
    }
};
}
