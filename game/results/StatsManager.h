#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The play statistics.
class StatsManager : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<StatsManager> theStats;
