#pragma once
#include "input/PlatformInputSystem.h"

// The console's input devices: the one Wii Remote, on channel 0, and on the
// PC the keyboard beside it.
class WiiInputSystem : public PlatformInputSystem
{
protected:
    void PlatformStartup() override;
    void PlatformShutdown() override {}
};
