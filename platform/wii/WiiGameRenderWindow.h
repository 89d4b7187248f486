#pragma once
#include "graphics/GameRenderWindow.h"

class WiiGameRenderWindow : public GameRenderWindow
{
public:
    void ThreadedLoadAfterStartup() override;
};
