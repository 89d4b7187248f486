#pragma once
#include "graphics/PlatformVideoSystem.h"

// The console's video system: one device, the TV.
class WiiVideoSystem : public PlatformVideoSystem
{
public:
    void Startup() override;
    void Shutdown() override {}
};
