#pragma once
// The host's keyboard as an input device, beside the remote: every key the
// remote does not stand for arrives as a press and a release of its input
// code (13 to 109), and typed text as character events, so the developer
// console and the keyboard's own keys work on the PC. Keys that the remote
// stand-in takes (HostSDLInput) never reach it.
//
// The input system reads every device before it hands on any event, so a
// handler reads the channels as the poll left them. A chord typed within
// one frame (Alt down, Return down, Return up, Alt up) would show Return's
// press with Alt already let go. So one poll changes a key at most once, and
// changes no modifier (Shift, Control, Alt) after a key was pressed: the
// event that would, and all after it, wait for the next poll, in order.
//
// A modifier alone is no player's input: its press and release are events
// only while it is bound (BindSystem); otherwise only its channel shows it,
// so that holding it for a chord does not hand the game to the keyboard.
#include "input/InputDevice.h"
#include "platform/host/HostKeyboard.h"

#include <vector>

class HostKeyboardDevice : public InputDevice
{
public:
    HostKeyboardDevice();

    void PollDevice() override;
    std::vector<InputEvent> GetDeviceEvents() override;
    void Acquire() override {}
    void Unacquire() override {}

private:
    // Whether the modifier's change is handed on as an event.
    bool DeliversModifier(int code, bool pressed);

    std::vector<InputEvent> m_events;
    // What the last poll left for this one.
    std::vector<HostKeyboard::KeyEvent> m_waiting;
    // The modifiers whose press was an event, one bit each from Shift.
    unsigned int m_deliveredModifiers = 0;
};
