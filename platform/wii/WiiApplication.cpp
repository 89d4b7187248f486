#include "platform/wii/WiiApplication.h"

#include "platform/host/HostVideoOutput.h"

namespace
{
WiiApplication g_wiiApplication;
}

Application* theApplication = &g_wiiApplication;

bool WiiApplication::PlatformStartup()
{
    return true;
}

int WiiApplication::PlatformRunMainLoop()
{
    while (!m_hasShutDown)
        RunFrame();
    return 0;
}

void WiiApplication::PlatformRunFrame()
{
    if (HostVideoOutput::Get().IsCloseRequested())
        RequestShutdown(false);
}
