#pragma once
// The one remote of the host, behind the console's remote library (WPAD.h,
// KPAD.h). The mouse, keys or an input script move it (HostSDLInput,
// HostInputScript); tests move it directly, and can make it fail the ways a
// real remote can: disconnected, an extension plugged in, a read that
// yields no record.
//
// Presses and releases are gathered between two reads, so a button pressed
// and released within one frame still reaches the reader as both. Main
// thread only.
//
// While the HOME menu is open it is the reader. A button pressed then and
// still held when the menu closes was pressed for the menu: the game that
// reads on never sees it held nor its release, as it never saw its press.
#include "platform/host/KPAD.h"

#include <cstdint>

class HostRemote
{
public:
    static HostRemote& Get();

    // Connected, alone, nothing held, pointer off the picture, reads succeed.
    void Reset();

    // Nothing can be pressed on a disconnected remote; disconnecting lets
    // go of every button.
    void SetConnected(bool connected);
    bool IsConnected() const { return m_connected; }
    // WPAD_DEV_CORE (the remote alone), WPAD_DEV_FREESTYLE (a Nunchuk) or
    // any other device type. Unplugging the Nunchuk lets go of Z and C.
    void SetDeviceType(uint32_t deviceType);
    uint32_t GetDeviceType() const { return m_deviceType; }

    // Z and C exist only while a Nunchuk is plugged in.
    void Press(uint32_t buttons);
    void Release(uint32_t buttons);
    // In the record's units: 0 at the picture's centre, half picture heights.
    void SetPointer(float x, float y);
    void SetPointerOffPicture();
    bool IsPointerOnPicture() const { return m_pointerValid; }
    // While set, reads yield no record.
    void SetReadsFail(bool fail) { m_readsFail = fail; }
    // A connected remote answers the probe with this result (an error code of
    // the remote library, or WPAD_ERR_NONE to answer normally).
    void SetProbeResult(int32_t result) { m_probeResult = result; }

    void SetHomeMenuOpen(bool open);

    int32_t Probe(uint32_t* deviceType) const;
    int32_t Read(KPADStatus& status);
    uint32_t GetDataFormat() const { return m_dataFormat; }
    void SetDataFormat(uint32_t format) { m_dataFormat = format; }

private:
    HostRemote() { Reset(); }

    uint32_t GetAvailableButtons() const;

    bool m_connected;
    uint32_t m_deviceType;
    uint32_t m_held;
    uint32_t m_pressedSinceRead;
    uint32_t m_releasedSinceRead;
    float m_pointerX;
    float m_pointerY;
    bool m_pointerValid;
    bool m_readsFail;
    int32_t m_probeResult;
    uint32_t m_dataFormat;
    bool m_isHomeMenuOpen;
    uint32_t m_pressedWhileMenuOpen;
    // Held since the menu closed, pressed while it was open.
    uint32_t m_heldForMenu;
};
