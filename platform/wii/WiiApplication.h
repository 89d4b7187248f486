#pragma once
#include "core/Application.h"

// The console's application: the platform hooks and the main loop.
class WiiApplication : public Application
{
protected:
    bool PlatformStartup() override;
    int PlatformRunMainLoop() override;
    void PlatformRunFrame() override;
};
