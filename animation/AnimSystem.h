#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// Plays the animation sets on their instances.
class AnimSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<AnimSystem> theAnimSystem;
