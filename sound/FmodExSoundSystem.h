#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The sound kit's system object.
class FmodExSoundSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<FmodExSoundSystem> theFmodExSoundSystem;
