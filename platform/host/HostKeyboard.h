#pragma once
// The host's keyboard as the input system sees it: the key presses and
// releases (by input code) and the typed characters that arrived since the
// keyboard device last took them, in order. Fed by the window's key events
// (HostSDLInput) or an input script. Main thread only.
//
// The device takes them once a frame, and a frame's typed characters are
// bounded: past MAXIMUM_CHARACTERS the rest are dropped, with one report,
// so that text typed at once (an input script's line) never fills the heap.
//
// The HOME menu reads only the remote, and the game waits while it is open:
// a key pressed or text typed then was meant for the menu, so it is
// dropped, and so is that key's release, whenever it comes. A key held from
// before still lets go.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

class HostKeyboard
{
public:
    struct KeyEvent
    {
        enum Kind
        {
            PRESS,
            RELEASE,
            CHARACTER,
        };
        Kind kind;
        // The input code of a key, or the character's code.
        int code;

        bool operator==(const KeyEvent& other) const = default;
    };

    // Far more than anyone types in a frame.
    static constexpr size_t MAXIMUM_CHARACTERS = 1024;

    static HostKeyboard& Get();

    void Press(int inputCode);
    void Release(int inputCode);
    // One event per character of UTF-8 text; characters beyond 16 bits and
    // malformed bytes are dropped, and so are those past the frame's bound.
    void Type(const std::string& utf8Text);
    std::vector<KeyEvent> TakeEvents();
    void SetHomeMenuOpen(bool open) { m_isHomeMenuOpen = open; }

private:
    HostKeyboard() = default;

    std::vector<KeyEvent> m_events;
    // This frame's typed characters, and whether some were dropped.
    size_t m_characters = 0;
    bool m_hasDropped = false;
    bool m_isHomeMenuOpen = false;
    // The keys pressed while the HOME menu was open and not let go since.
    std::set<int> m_menuKeys;
};
