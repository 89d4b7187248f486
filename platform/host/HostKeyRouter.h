#pragma once
// Where a key of the host's keyboard goes, whether the window or an input
// script pressed it (by input code, InputDescription.h):
// - F5 is the console's reset button;
// - while the developer console is open, every other key is the
//   keyboard's, so what is typed there never reaches the game;
// - otherwise the arrow keys are the remote's cross, "=" (or keypad "+")
//   Plus, "-" (or keypad "-") Minus, "1" and "2" the buttons 1 and 2, Home
//   the HOME button; N plugs the Nunchuk in and pulls it out, and Z and C
//   are its buttons; every other key is the keyboard's (HostKeyboard).
// A key goes on its release where it went on its press. Main thread only.
class HostKeyRouter
{
public:
    static HostKeyRouter& Get();

    void Press(int inputCode);
    void Release(int inputCode);
    // The character a key types on a US layout, with Shift as held now; 0
    // for a key that types none. The window's typed text comes from the
    // window system; an input script's key presses type through this.
    char GetTypedCharacter(int inputCode) const;

private:
    HostKeyRouter() = default;

    // The keys whose press went to the remote, one bit each.
    unsigned long long m_remoteHeld[2] = {};
    bool m_shiftHeld = false;
};
