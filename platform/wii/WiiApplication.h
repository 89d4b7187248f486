#pragma once
// The console's application: the platform hooks and the main loop.
//
// The console's reset and power buttons only set a flag (Wii::ResetCallback,
// Wii::PowerCallback); the main loop turns a pending press into a restart or
// a power-off between two frames, but never while the file system is
// writing a save: the request waits for the first frame after the write.
// Neither path shuts the engine down: sounds stop, the picture goes black
// and the program ends. On the host the buttons are a key, the window's
// close and SIGINT/SIGTERM (HostResetAndPower).
//
// The HOME button opens the HOME menu when the game allows it; the game
// pauses through "OnPauseGame" and stays paused after the menu.
#include "core/Application.h"

class InputEvent;

namespace Wii
{
void ResetCallback();
void PowerCallback();
}

class WiiApplication : public Application
{
public:
    // Takes every HOME button event (press and release alike) and declines
    // every other one.
    bool ProcessInputEvent(const InputEvent& event);
    void AllowHomeMenuDisplay(bool allow) { m_allowHomeMenuDisplay = allow; }

protected:
    friend void Wii::ResetCallback();
    friend void Wii::PowerCallback();

    bool PlatformStartup() override;
    void PlatformAfterSystemsAreStarted() override;
    int PlatformRunMainLoop() override;
    void PlatformRunFrame() override;

    bool m_allowHomeMenuDisplay = false;

    static bool m_resetRequested;
    static bool m_shutdownRequested;

private:
    // Stops the sounds, blanks the picture and requests a shutdown without
    // saving, before the program ends through the operating system.
    void PrepareToEndProgram();
    // Fires "OnAppLoseFocus" or "OnAppGainFocus" when the window's focus
    // changed since the last frame.
    void DeliverFocusChange();
};

extern WiiApplication theWiiApplication;
