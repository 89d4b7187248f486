/*
 * Turns queued key events into channel values and input events. PollDevice puts what the last poll
 * held back ahead of the newly taken keys, then works through them until one has to wait;
 * GetDeviceEvents hands over what was gathered and empties the list.
 */
#include "platform/host/HostKeyboardDevice.h"

#include "console/BindSystem.h"
#include "platform/host/HostInputPump.h"

#include <bitset>

namespace
{
bool IsModifier(int code)
{
    return code == KeyShift || code == KeyControl || code == KeyAlt;
}
}

HostKeyboardDevice::HostKeyboardDevice()
{
    for (InputDescription code = KeyTilde; code <= KeyAlt; ++code)
        SetInputChannelSupportFor(code);
}

void HostKeyboardDevice::PollDevice()
{
    HostInputPump::Pump();
    std::vector<HostKeyboard::KeyEvent> keys;
    keys.swap(m_waiting);
    for (const HostKeyboard::KeyEvent& key : HostKeyboard::Get().TakeEvents())
        keys.push_back(key);
    std::bitset<KeyAlt + 1> changed;
    bool keyPressed = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const HostKeyboard::KeyEvent& key = keys[i];
        if (key.kind == HostKeyboard::KeyEvent::CHARACTER) {
            m_events.emplace_back(InputEvent::CHARACTER, key.code, GetDeviceId());
            continue;
        }
        // This test comes before the code is used as an index, since the bit set ends at KeyAlt.
        if (!IsInputSupported(key.code))
            continue;
        // Return down, up and down again takes three polls, one change each. The event that stops
        // the loop is kept too, as it has not been applied.
        if (changed[key.code] || (keyPressed && IsModifier(key.code))) {
            m_waiting.assign(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.end());
            return;
        }
        const bool pressed = key.kind == HostKeyboard::KeyEvent::PRESS;
        changed[key.code] = true;
        keyPressed = keyPressed || (pressed && !IsModifier(key.code));
        SetInputChannelValue(key.code, pressed ? 1 : 0);
        // The channel is already set at this point, so an unbound modifier still shows as held.
        if (IsModifier(key.code) && !DeliversModifier(key.code, pressed))
            continue;
        m_events.emplace_back(pressed ? InputEvent::PRESSED : InputEvent::RELEASED, key.code, GetDeviceId());
    }
}

bool HostKeyboardDevice::DeliversModifier(int code, bool pressed)
{
    const unsigned int bit = 1u << (code - KeyShift);
    // A release follows what happened to its press, not the present binding: a modifier unbound
    // while held still delivers its release.
    if (!pressed) {
        const bool delivered = (m_deliveredModifiers & bit) != 0;
        m_deliveredModifiers &= ~bit;
        return delivered;
    }
    if (!theBindSystem.IsReady() || theBindSystem->FindConsoleCommandFromInput(code).empty())
        return false;
    m_deliveredModifiers |= bit;
    return true;
}

std::vector<InputEvent> HostKeyboardDevice::GetDeviceEvents()
{
    std::vector<InputEvent> events;
    events.swap(m_events);
    return events;
}
