#include "platform/wii/WiiApplication.h"

#include <chrono>
#include <thread>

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
    // Stands in for the video retrace until the video system paces frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
}
