#pragma once
#include "core/PlatformTimeSystem.h"

// Real time from the console's time base counter (see HostTimeBase, which
// also offers the deterministic virtual time of tests and replays).
class WiiTimeSystem : public PlatformTimeSystem
{
public:
    ~WiiTimeSystem() override;

    double GetRealTimeSeconds() const override;
};
