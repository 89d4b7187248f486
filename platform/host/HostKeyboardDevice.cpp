#include "platform/host/HostKeyboardDevice.h"

#include "platform/host/HostInputPump.h"
#include "platform/host/HostKeyboard.h"

HostKeyboardDevice::HostKeyboardDevice()
{
    for (InputDescription code = KeyTilde; code <= KeyAlt; ++code)
        SetInputChannelSupportFor(code);
}

void HostKeyboardDevice::PollDevice()
{
    HostInputPump::Pump();
    for (const HostKeyboard::KeyEvent& key : HostKeyboard::Get().TakeEvents()) {
        if (key.kind == HostKeyboard::KeyEvent::CHARACTER) {
            m_events.emplace_back(InputEvent::CHARACTER, key.code, GetDeviceId());
            continue;
        }
        if (!IsInputSupported(key.code))
            continue;
        const bool pressed = key.kind == HostKeyboard::KeyEvent::PRESS;
        SetInputChannelValue(key.code, pressed ? 1 : 0);
        m_events.emplace_back(pressed ? InputEvent::PRESSED : InputEvent::RELEASED, key.code, GetDeviceId());
    }
}

std::vector<InputEvent> HostKeyboardDevice::GetDeviceEvents()
{
    std::vector<InputEvent> events;
    events.swap(m_events);
    return events;
}
