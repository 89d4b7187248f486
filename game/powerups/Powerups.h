#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The power-up registry.
class Powerups : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<Powerups> thePowerups;
