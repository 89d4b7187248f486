#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// Runs the command files on the loading thread.
class ConfigFileLoader : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<ConfigFileLoader> theConfigFileLoader;
