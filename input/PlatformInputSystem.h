#pragma once
#include "core/SubsystemImplementation.h"

// The input devices and the handlers that are offered their events. The platform class does the device work.
class PlatformInputSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};
