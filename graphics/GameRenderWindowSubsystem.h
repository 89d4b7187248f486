#pragma once
#include "core/SubsystemBase.h"
#include "graphics/GameRenderWindow.h"

// The holder of "GameRenderWindow"; DoCreate makes the console's WiiGameRenderWindow.
class GameRenderWindowSubsystem : public SubsystemBase<GameRenderWindow>
{
public:
    GameRenderWindowSubsystem();

    void DoCreate() override;
};

extern GameRenderWindowSubsystem theGameRenderWindow;
