#include "platform/host/HostKeyRouter.h"

#include "console/DevConsoleSystem.h"
#include "input/InputDescription.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/WPAD.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int KEY_F5 = KeyF1 + 4;

uint32_t GetRemoteButton(int inputCode)
{
    switch (inputCode) {
    case KeyUp: return WPAD_BUTTON_UP;
    case KeyDown: return WPAD_BUTTON_DOWN;
    case KeyLeft: return WPAD_BUTTON_LEFT;
    case KeyRight: return WPAD_BUTTON_RIGHT;
    case KeyEquals:
    case KeyNumpadPlus: return WPAD_BUTTON_PLUS;
    case KeyMinus:
    case KeyNumpadMinus: return WPAD_BUTTON_MINUS;
    case Key1: return WPAD_BUTTON_1;
    case Key2: return WPAD_BUTTON_2;
    case KeyHome: return WPAD_BUTTON_HOME;
    case KeyZ: return WPAD_BUTTON_Z;
    case KeyC: return WPAD_BUTTON_C;
    default: return 0;
    }
}

bool IsConsoleOpen()
{
    // Readiness is tested first, so the console is not reached through before it is ready; until
    // then it counts as closed.
    return theDevConsole.IsReady() && theDevConsole->IsOpen();
}

bool IsHeld(const unsigned long long* bits, int code)
{
    // Two 64-bit words hold codes 0 to 127: code 70 is bit 6 of word 1. A code outside that range
    // reads as not held.
    return code >= 0 && code < 128 && (bits[code / 64] >> (code % 64) & 1) != 0;
}

void SetHeld(unsigned long long* bits, int code, bool held)
{
    if (code < 0 || code >= 128)
        return;
    const unsigned long long bit = 1ull << (code % 64);
    bits[code / 64] = held ? bits[code / 64] | bit : bits[code / 64] & ~bit;
}
}

HostKeyRouter& HostKeyRouter::Get()
{
    static HostKeyRouter router;
    return router;
}

void HostKeyRouter::Press(int inputCode)
{
    if (inputCode == KeyShift)
        m_shiftHeld = true;
    if (inputCode == KEY_F5) {
        HostResetAndPower::Get().PressReset();
        return;
    }
    if (!IsConsoleOpen()) {
        HostRemote& remote = HostRemote::Get();
        if (inputCode == KeyN) {
            remote.SetDeviceType(remote.GetDeviceType() == WPAD_DEV_FREESTYLE ? WPAD_DEV_CORE : WPAD_DEV_FREESTYLE);
            // N has no remote button, so its bit only makes Release swallow the key: neither the
            // remote nor the keyboard hears of it.
            SetHeld(m_remoteHeld, inputCode, true);
            return;
        }
        if (const uint32_t button = GetRemoteButton(inputCode)) {
            remote.Press(button);
            SetHeld(m_remoteHeld, inputCode, true);
            return;
        }
    }
    HostKeyboard::Get().Press(inputCode);
}

void HostKeyRouter::Release(int inputCode)
{
    if (inputCode == KeyShift)
        m_shiftHeld = false;
    if (inputCode == KEY_F5)
        return;
    if (IsHeld(m_remoteHeld, inputCode)) {
        SetHeld(m_remoteHeld, inputCode, false);
        if (const uint32_t button = GetRemoteButton(inputCode))
            HostRemote::Get().Release(button);
        return;
    }
    HostKeyboard::Get().Release(inputCode);
}

char HostKeyRouter::GetTypedCharacter(int inputCode) const
{
    static const char* const s_rows[] = {"qwertyuiop[]", "asdfghjkl;'\\", "zxcvbnm,./"};
    static const char* const s_shiftedRows[] = {"QWERTYUIOP{}", "ASDFGHJKL:\"|", "ZXCVBNM<>?"};
    static const int s_rowStarts[] = {KeyQ, KeyA, KeyZ};
    for (int row = 0; row < 3; ++row) {
        const int column = inputCode - s_rowStarts[row];
        // Input codes must run in the order of the keys within a row: KeyA + 2 is column 2 and
        // types 'd', or 'D' with Shift. The bound comes from the plain row, so its shifted row
        // must be as long.
        if (column >= 0 && column < static_cast<int>(std::strlen(s_rows[row])))
            return (m_shiftHeld ? s_shiftedRows[row] : s_rows[row])[column];
    }
    if (inputCode == KeyTilde)
        return m_shiftHeld ? '~' : '`';
    static const char s_digitRow[] = "1234567890-=";
    static const char s_shiftedDigitRow[] = "!@#$%^&*()_+";
    // Twelve codes in a row are expected here: Key1 + 9 types '0', or ')' with Shift.
    if (inputCode >= Key1 && inputCode <= KeyEquals)
        return (m_shiftHeld ? s_shiftedDigitRow : s_digitRow)[inputCode - Key1];
    if (inputCode == KeySpace)
        return ' ';
    return 0;
}
