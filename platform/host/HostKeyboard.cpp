/*
 * Queues key changes and typed characters in order of arrival until TakeEvents hands over the
 * whole queue and starts a new character count. Release asks the set of menu keys, not whether the
 * menu is open now, so a key pressed in the menu stays silent even when it is let go after the
 * menu closes.
 */
#include "platform/host/HostKeyboard.h"

#include "platform/host/OSReport.h"

HostKeyboard& HostKeyboard::Get()
{
    static HostKeyboard keyboard;
    return keyboard;
}

void HostKeyboard::Press(int inputCode)
{
    if (m_isHomeMenuOpen)
        m_menuKeys.insert(inputCode);
    else
        m_events.push_back({KeyEvent::PRESS, inputCode});
}

void HostKeyboard::Release(int inputCode)
{
    if (m_menuKeys.erase(inputCode) == 0)
        m_events.push_back({KeyEvent::RELEASE, inputCode});
}

void HostKeyboard::Type(const std::string& utf8Text)
{
    if (m_isHomeMenuOpen)
        return;
    for (size_t i = 0; i < utf8Text.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8Text[i]);
        const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        // The lead byte gives the top bits and each later byte six more: E2 82 AC starts as 2,
        // becomes 0x82, then 0x20AC.
        int code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
        for (int k = 1; k < length; ++k) {
            // A character cut off by the end of the text reads 0 here, which fails the test for a
            // continuation byte.
            const unsigned char next = i + k < utf8Text.size() ? static_cast<unsigned char>(utf8Text[i + k]) : 0;
            valid = valid && (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            // Only one byte is skipped, so a good character right after a broken one is still
            // found.
            ++i;
            continue;
        }
        i += length;
        if (code > 0xFFFF)
            continue;
        if (m_characters == MAXIMUM_CHARACTERS) {
            if (!m_hasDropped)
                OSReport("The keyboard took more than %zu typed characters in one frame; the rest were dropped.\n",
                         MAXIMUM_CHARACTERS);
            m_hasDropped = true;
            return;
        }
        m_events.push_back({KeyEvent::CHARACTER, code});
        ++m_characters;
    }
}

std::vector<HostKeyboard::KeyEvent> HostKeyboard::TakeEvents()
{
    std::vector<KeyEvent> taken;
    taken.swap(m_events);
    m_characters = 0;
    m_hasDropped = false;
    return taken;
}
