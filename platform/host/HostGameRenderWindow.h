#pragma once
#include "input/InputDescription.h"
#include "platform/wii/WiiGameRenderWindow.h"

// The render window on a PC: the console's picture, shown in a window of
// the host (HostWindow) that a player can make full screen. It reports what
// a PC screen has, not what a television has:
// - square pixels (the window's shape over the picture's, 1 for the
//   default 640 x 480 at 4:3; HostVideoOutput::GetWindowPixelAspectRatio);
// - a screen with no overscan, which the player's zoom fills at its top
//   (1); the zoom's bottom shrinks the field into the safe region the
//   window's base class offers a screen that is not a television;
// - the window's real full-screen state, which ChangeResolution switches
//   (the picture keeps its size, since the window scales it), and F11 and
//   Alt+Return toggle, firing "GameRenderWindowChangeFullscreen". The
//   key's release is taken too: reaching the game, it would hand the
//   shooter to the keyboard, which has no pointer.
class HostGameRenderWindow : public WiiGameRenderWindow
{
public:
    IntVector2 PlatformGetSafeRegionSize() const override;
    float GetPixelAspectRatio() const override;
    bool IsFullscreen() const override;
    void ChangeResolution(int width, int height, bool fullScreen) override;

protected:
    void PlatformStartup() override;
    void PlatformShutdown() override;

private:
    bool ProcessFullscreenKeys(const InputEvent& event);

    unsigned long long m_keyHandler = 0;
    // The key whose press toggled, until its release.
    int m_toggleKeyHeld = UNKNOWN_INPUT_DESCRIPTION;
};
