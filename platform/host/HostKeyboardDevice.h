#pragma once
// The host's keyboard as an input device, beside the remote: every key the
// remote does not stand for arrives as a press and a release of its input
// code (13 to 109), and typed text as character events, so the developer
// console and the keyboard's own keys work on the PC. Keys that the remote
// stand-in takes (HostSDLInput) never reach it.
#include "input/InputDevice.h"

class HostKeyboardDevice : public InputDevice
{
public:
    HostKeyboardDevice();

    void PollDevice() override;
    std::vector<InputEvent> GetDeviceEvents() override;
    void Acquire() override {}
    void Unacquire() override {}

private:
    std::vector<InputEvent> m_events;
};
