#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The UI toolkit: screens, widgets and their resource groups.
class GameUI : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<GameUI> theGameUI;
