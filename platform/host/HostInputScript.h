#pragma once
// A script of timed input that stands in for the mouse and keyboard, so a
// test can play the game and, with virtual time (QUIL_VIRTUAL_TIME), get the
// same run every time. HostInputPump plays the file that QUIL_INPUT_SCRIPT
// names.
//
// One action per line: the time in seconds from the first frame that reads
// input, the action, its arguments. Times never go backwards; the actions
// of one time are applied in the frame that reaches it, in file order, so a
// press and a release on the same time arrive as a tap within one frame.
// "#" starts a comment; blank lines are skipped. Words are case-insensitive.
//
//   0.0  pointer 0 0          pointer over the picture: from its centre, in
//                             half picture heights (0.5 0 on 640 x 480 is
//                             pixel 440, 240), at most MAXIMUM_POINTER
//   0.1  pointer off          pointer off the picture
//   0.2  press A              remote buttons: A B Up Down Left Right Plus
//   0.3  release A            Minus 1 2 Home, and Z C with a Nunchuk in
//   1.0  nunchuk in           plug a Nunchuk in ("out" pulls it out)
//   2.0  remote off           disconnect the remote ("on" reconnects it)
//   3.0  key press 14         keyboard keys by input code, 13 to 109
//   3.1  key release 14       (14 Escape, 41 Return, 96 to 99 the arrows),
//                             as the window's keys go (HostKeyRouter); a
//                             press types its character too (Shift held
//                             by its own key, 107)
//   4.0  text hello           types the rest of the line, at most as many
//                             characters as the keyboard takes in a frame
//                             (HostKeyboard::MAXIMUM_CHARACTERS)
//   8.0  focus lost           the window loses the keyboard focus, as when
//   8.5  focus gained         the user turns to another window; and gains it
//   9.0  close                closes the window, as the user would
//
// A reset (F5) runs the program again, and the script goes on where the
// reset left it, as the player's hands would: the new run plays the actions
// not yet played, its script time going on from the reset's. The progress
// passes to the new run in the environment (HostInputPump).
//
// A line that does not read is reported with the file's name and the line
// number on the debug output and skipped; the rest of the script plays.
// Only the first MAXIMUM_REPORTS such lines are reported. A file larger than
// MAXIMUM_SIZE is refused whole, as is one that cannot be read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HostInputScript
{
public:
    // Far more than a test writes by hand, little enough that its actions
    // fit the first memory region easily.
    static constexpr size_t MAXIMUM_SIZE = 1024 * 1024;
    static constexpr size_t MAXIMUM_REPORTS = 100;
    // About 31 years: later times would not fit the time base's count.
    static constexpr double MAXIMUM_SECONDS = 1e9;
    // Half picture heights from the centre, either way: far past any edge
    // of the picture, and a pixel position that fits an input channel.
    static constexpr float MAXIMUM_POINTER = 100.0f;

    // False when the file cannot be read.
    bool LoadFile(const std::string& path);
    void LoadText(const std::string& text, const std::string& name);
    // Further lines, read as if they followed the text loaded so far: a
    // program that plays the game (HostInputPump's hook) adds its actions
    // as the lines it writes for a replay. The actions already applied are
    // let go first, so a script appended to for hours of play holds no more
    // than what is still to come.
    void Append(const std::string& text);

    // Applies every action whose time has come, at a time-base reading; the
    // first call is time 0.
    void Advance(int64_t ticks);
    bool IsFinished() const { return m_next == m_actions.size(); }
    bool IsStarted() const { return m_started; }
    // A time-base reading as the script's time: seconds from time 0.
    double GetSeconds(int64_t ticks) const;
    // How far the script has played at a time-base reading, as text that
    // Resume takes in another run of the program.
    std::string GetProgress(int64_t ticks) const;
    // Before the first Advance of a script loaded again: it goes on from
    // that progress. False (reported) when the text does not read as one.
    bool Resume(const std::string& progress);
    const std::vector<std::string>& GetErrors() const { return m_errors; }
    // The actions held, applied ones not yet let go included.
    size_t GetHeldActionCount() const { return m_actions.size(); }

private:
    struct Action
    {
        enum Kind
        {
            POINTER,
            POINTER_OFF,
            PRESS,
            RELEASE,
            NUNCHUK,
            REMOTE,
            KEY_PRESS,
            KEY_RELEASE,
            TEXT,
            FOCUS,
            CLOSE,
        };
        int64_t ticks;
        Kind kind;
        float x = 0.0f;
        float y = 0.0f;
        // The button mask, the key's input code, or on/in as 1.
        uint32_t value = 0;
        std::string text;
    };

    // Empty when the line reads; else what is wrong with it.
    std::string ParseLine(const std::string& line, Action& action) const;
    void Apply(const Action& action);
    void Report(const std::string& message);

    std::string m_name;
    std::vector<Action> m_actions;
    size_t m_next = 0;
    // Actions applied and let go of by Append; the progress handed to a
    // restarted run counts them, as its script holds every line again.
    size_t m_dropped = 0;
    int m_lineNumber = 0;
    // The time of the last action read, which the next may not precede;
    // -1 before the first.
    int64_t m_lastTicks = -1;
    bool m_started = false;
    int64_t m_startTicks = 0;
    // The script time the first Advance stands at: 0, or a resumed run's.
    int64_t m_resumedTicks = 0;
    std::vector<std::string> m_errors;
};
