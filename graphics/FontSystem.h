#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The bitmap fonts.
class FontSystem : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<FontSystem> theFontSystem;
