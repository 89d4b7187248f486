#pragma once
#include "core/PlatformTimeSystem.h"
#include "core/SubsystemBase.h"

// The time system's holder; DoCreate makes the platform's time system.
class TimeSystem : public SubsystemBase<PlatformTimeSystem>
{
public:
    TimeSystem(const std::string& name, UpdateQueuePosition position);

    void DoCreate() override;
};

extern TimeSystem theTimeSystem;
