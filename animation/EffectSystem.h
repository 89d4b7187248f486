#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// Runs the particle effects.
class EffectSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
    bool IsSingleton() const override { return true; }
};

extern Subsystem<EffectSystem> theEffectSystem;
