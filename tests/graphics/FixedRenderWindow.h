#pragma once
// A 640 x 480 window of square pixels that does nothing on the platform;
// its viewport's bounds are what the test sets up.
#include "graphics/GameRenderWindow.h"

namespace GraphicsTestSupport
{
class FixedRenderWindow : public GameRenderWindow
{
public:
    unsigned int GetWidth() const override { return 640; }
    unsigned int GetHeight() const override { return 480; }
    float GetPixelAspectRatio() const override { return 1.0f; }
    IntVector2 PlatformGetSafeRegionSize() const override { return GetSize(); }
    bool IsFullscreen() const override { return false; }
    void ConvertScreenCoordsToClientCoords(int, int, int*, int*) override {}
    void ConvertClientCoordsToScreenCoords(int, int, int*, int*) override {}
    void NotifyOfWindowMove(int, int) override {}
    void SendToForeground() override {}
    void* GetWindowHandle() const override { return nullptr; }
    void ChangeResolution(int, int, bool) override {}
    void Update() override {}

protected:
    void PlatformStartup() override {}
    void PlatformShutdown() override {}
};
}
