#pragma once
#include "graphics/GameRenderWindow.h"

// The console's render window. Its saved settings are read on the loading thread.
class WiiGameRenderWindow : public GameRenderWindow
{
public:
    void ThreadedLoadAfterStartup() override;
};
