/*
 * Keeps the state of one simulated controller, which input calls change and Read turns into a
 * record. Held buttons are a level that lasts, while presses and releases pile up in masks until a
 * successful Read hands them over and clears them. Buttons that belong to the menu are kept in a
 * mask of their own and hidden from the reader until let go.
 */
#include "platform/host/HostRemote.h"

#include "platform/host/WPAD.h"

#include <cstring>

namespace
{
constexpr uint32_t NUNCHUK_BUTTONS = WPAD_BUTTON_Z | WPAD_BUTTON_C;
}

HostRemote& HostRemote::Get()
{
    static HostRemote remote;
    return remote;
}

void HostRemote::Reset()
{
    m_connected = true;
    m_deviceType = WPAD_DEV_CORE;
    m_held = 0;
    m_pressedSinceRead = 0;
    m_releasedSinceRead = 0;
    m_pointerX = 0.0f;
    m_pointerY = 0.0f;
    m_pointerValid = false;
    m_readsFail = false;
    m_probeResult = WPAD_ERR_NONE;
    m_dataFormat = 0;
    m_isHomeMenuOpen = false;
    m_pressedWhileMenuOpen = 0;
    m_heldForMenu = 0;
}

void HostRemote::SetConnected(bool connected)
{
    if (!connected) {
        m_held = 0;
        m_pressedSinceRead = 0;
        m_releasedSinceRead = 0;
        m_heldForMenu = 0;
    }
    m_connected = connected;
}

void HostRemote::SetDeviceType(uint32_t deviceType)
{
    m_deviceType = deviceType;
    // Going through Release lets the reader see Z and C come up; a disconnect wipes the masks
    // instead, so no release is ever reported.
    if (deviceType != WPAD_DEV_FREESTYLE)
        Release(m_held & NUNCHUK_BUTTONS);
}

uint32_t HostRemote::GetAvailableButtons() const
{
    if (!m_connected)
        return 0;
    return m_deviceType == WPAD_DEV_FREESTYLE ? ~0u : ~NUNCHUK_BUTTONS;
}

void HostRemote::Press(uint32_t buttons)
{
    // Bits already held drop out, so pressing a button twice without a release records one press.
    const uint32_t newlyHeld = buttons & GetAvailableButtons() & ~m_held;
    m_held |= newlyHeld;
    m_pressedSinceRead |= newlyHeld;
    if (m_isHomeMenuOpen)
        m_pressedWhileMenuOpen |= newlyHeld;
}

void HostRemote::Release(uint32_t buttons)
{
    const uint32_t letGo = buttons & m_held;
    m_held &= ~letGo;
    // The menu's buttons are masked out before the next line forgets them; in the other order the
    // reader would get a release whose press it never saw.
    m_releasedSinceRead |= letGo & ~m_heldForMenu;
    m_heldForMenu &= ~letGo;
}

void HostRemote::SetHomeMenuOpen(bool open)
{
    m_isHomeMenuOpen = open;
    if (open) {
        m_pressedWhileMenuOpen = 0;
        return;
    }
    // Whatever of the menu's presses its last read left unread goes too.
    m_heldForMenu |= m_held & m_pressedWhileMenuOpen;
    // If A was pressed in the menu and is still down, it has just joined m_heldForMenu and now
    // leaves the press mask, so Read reports neither until A is let go and pressed again.
    m_pressedSinceRead &= ~m_pressedWhileMenuOpen;
    m_releasedSinceRead &= ~m_pressedWhileMenuOpen;
}

void HostRemote::SetPointer(float x, float y)
{
    m_pointerX = x;
    m_pointerY = y;
    m_pointerValid = true;
}

void HostRemote::SetPointerOffPicture()
{
    m_pointerValid = false;
}

int32_t HostRemote::Probe(uint32_t* deviceType) const
{
    if (!m_connected)
        return WPAD_ERR_NO_CONTROLLER;
    *deviceType = m_deviceType;
    return m_probeResult;
}

int32_t HostRemote::Read(KPADStatus& status)
{
    // A read that fails while connected leaves the gathered presses in place, so they reach the
    // next read that succeeds.
    if (!m_connected || m_readsFail)
        return 0;
    std::memset(&status, 0, sizeof status);
    status.hold = m_held & ~m_heldForMenu;
    status.trig = m_pressedSinceRead;
    status.release = m_releasedSinceRead;
    status.pointerX = m_pointerX;
    status.pointerY = m_pointerY;
    status.distance = m_pointerValid ? 1.0f : 0.0f;
    status.deviceType = static_cast<uint8_t>(m_deviceType);
    status.pointerValid = m_pointerValid ? 1 : 0;
    m_pressedSinceRead = 0;
    m_releasedSinceRead = 0;
    return 1;
}
