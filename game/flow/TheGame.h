#pragma once
#include "core/AutoRegisteringSubsystem.h"
#include "core/SubsystemImplementation.h"

// The game subsystem: boots the game and runs its flow each frame.
class TheGame : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern AutoRegisteringSubsystem<TheGame> theGame;
