#pragma once
// The HOME button menu. The application opens it when the HOME button
// arrives and the game allows it (WiiApplication::ProcessInputEvent); it
// runs on the calling thread and returns when the player closes it. This is
// the host's stand-in until the menu of its own is drawn: it logs the
// request and closes at once.
//
// On the console the menu reads the remote while it is open, so the release
// of the HOME press that opened it never reaches the game. The stand-in
// returns before the player lets go, so it keeps that release pending and
// takes it when it arrives (TakePendingHomeRelease); otherwise a press and
// its release would open the menu twice.
//
// Not a subsystem; the one instance is theWiiHomeMenu. Main thread only.
class InputEvent;

class WiiHomeMenu
{
public:
    WiiHomeMenu() = default;
    virtual ~WiiHomeMenu() = default;
    WiiHomeMenu(const WiiHomeMenu&) = delete;
    WiiHomeMenu& operator=(const WiiHomeMenu&) = delete;

    // Once, after the video and renderer subsystems are running; the
    // stand-in has nothing to prepare.
    void StartupHomeMenu();
    void RequestHomeMenu();
    // True when the event is the release of the HOME press that last opened
    // the menu: the menu takes it and nothing else may act on it.
    bool TakePendingHomeRelease(const InputEvent& event);

    bool IsActive() const { return m_active; }

    // Set by the application's reset and power callbacks; the menu acts on
    // them while it is open.
    static bool m_resetCalled;
    static bool m_powerCalled;

protected:
    virtual void Run();

private:
    bool m_active = false;
    bool m_isHomeReleasePending = false;
};

extern WiiHomeMenu theWiiHomeMenu;
