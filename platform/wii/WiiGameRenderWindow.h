#pragma once
#include "graphics/GameRenderWindow.h"

// The console's render window: no window at all, only the TV picture. Its
// size is the current video mode's, it is always full screen, and the
// platform hooks have nothing to do.
class WiiGameRenderWindow : public GameRenderWindow
{
public:
    void Update() override {}

    unsigned int GetWidth() const override;
    unsigned int GetHeight() const override;
    // The picture a TV is sure to show: 87 % of each side when widescreen,
    // 84.4 % by 80.8 % otherwise.
    IntVector2 PlatformGetSafeRegionSize() const override;
    bool IsFullscreen() const override { return true; }
    void ConvertScreenCoordsToClientCoords(int x, int y, int* outX, int* outY) override;
    void ConvertClientCoordsToScreenCoords(int x, int y, int* outX, int* outY) override;
    void NotifyOfWindowMove(int x, int y) override {}
    void SendToForeground() override {}
    void* GetWindowHandle() const override { return nullptr; }
    void ChangeResolution(int width, int height, bool fullScreen) override {}

protected:
    void PlatformStartup() override {}
    void PlatformShutdown() override {}
};
