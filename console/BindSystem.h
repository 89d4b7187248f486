#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// Binds input codes to command strings.
class BindSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<BindSystem> theBindSystem;
