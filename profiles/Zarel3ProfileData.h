#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The game's own per-profile data.
class Zarel3ProfileData : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<Zarel3ProfileData> theZarel3ProfileData;
