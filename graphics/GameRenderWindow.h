#pragma once
#include "core/SubsystemImplementation.h"

// The window the game draws into. The platform class does the device work.
class GameRenderWindow : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};
