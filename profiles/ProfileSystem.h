#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The player profiles and their save files.
class ProfileSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<ProfileSystem> theProfileSystem;
