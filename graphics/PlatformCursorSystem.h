#pragma once
#include "core/SubsystemImplementation.h"

// The pointer cursor. The platform class does the device work.
class PlatformCursorSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};
