// The developer console in the program as a player reaches it, outside
// developer mode: opened by Shift+Ctrl+` on the keyboard and typed into key
// by key, as a real keyboard types.
#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace
{
constexpr int KEY_TILDE = 13;
constexpr int KEY_RETURN = 41;
constexpr int KEY_SPACE = 64;
constexpr int KEY_SHIFT = 107;
constexpr int KEY_CONTROL = 108;

// A script's lines from a time on, one action every 0.05 s; time moves on.
class KeyTyping
{
public:
    explicit KeyTyping(double start) : m_time(start) {}

    void Press(int code) { Line("key press", code); }
    void Release(int code) { Line("key release", code); }
    void Tap(int code)
    {
        Press(code);
        Release(code);
    }
    // Letters and spaces, Shift held for capitals.
    void Type(const std::string& text)
    {
        for (char character : text) {
            const bool capital = std::isupper(static_cast<unsigned char>(character)) != 0;
            if (capital)
                Press(KEY_SHIFT);
            Tap(character == ' ' ? KEY_SPACE : LetterCode(character));
            if (capital)
                Release(KEY_SHIFT);
        }
    }
    const std::string& Script() const { return m_script; }

private:
    // The letter codes follow the rows of the keyboard.
    static int LetterCode(char character)
    {
        static const char* const s_rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        static const int s_rowStarts[] = {29, 42, 54};
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        for (int row = 0; row < 3; ++row)
            for (int i = 0; s_rows[row][i]; ++i)
                if (s_rows[row][i] == lower)
                    return s_rowStarts[row] + i;
        return 0;
    }
    void Line(const char* action, int code)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f %s %d\n", m_time, action, code);
        m_script += line;
        m_time += 0.05;
    }

    double m_time;
    std::string m_script;
};

// "GotoScreen" holds an N, the key that plugs the Nunchuk in while the
// console is closed; had it reached the remote, the game would stand
// blacked out behind the accessory warning instead of showing the screen.
TEST(DevConsoleProgramTest, ShiftCtrlTildeOpensTheConsoleAndTypedKeysRunACommandWithoutReachingTheRemote)
{
    GameRunFolder folder("console");
    KeyTyping keys(4.0);
    keys.Press(KEY_SHIFT);
    keys.Press(KEY_CONTROL);
    keys.Tap(KEY_TILDE);
    keys.Release(KEY_CONTROL);
    keys.Release(KEY_SHIFT);
    keys.Type("GotoScreen Profiles");
    keys.Tap(KEY_RETURN);
    keys.Type("Echo Typed in");
    keys.Tap(KEY_RETURN);
    keys.Press(KEY_SHIFT);
    keys.Press(KEY_CONTROL);
    keys.Tap(KEY_TILDE);
    keys.Release(KEY_CONTROL);
    keys.Release(KEY_SHIFT);
    const ProgramRun run = folder.RunFromTitle("1.0 press A\n1.1 release A\n" + keys.Script() + "12.0 close\n",
                                               "210,630", "");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, {"> GotoScreen Profiles", "> Echo Typed in", "CONSOLE: Typed in"});
    EXPECT_LT(GoldenImage::BlackShare(folder.FrameFromTitle(630)), 0.05);
    // The main menu, which stands still, has gone.
    EXPECT_NE(ReadWholeFile(folder.FrameFromTitle(210)), ReadWholeFile(folder.FrameFromTitle(630)));
}

// Half a million characters typed at one instant into the open console: the
// keyboard takes a frame's worth and says once that it dropped the rest,
// the console's line stops at its bound, a longer text line of the script
// is refused with its number, and the console goes on working.
TEST(DevConsoleProgramTest, TextTypedAtOnceIsBoundedAndTheConsoleGoesOn)
{
    GameRunFolder folder("console-flood");
    std::string script = "4.0 key press 13\n4.05 key release 13\n";
    for (int line = 0; line < 489; ++line)
        script += "4.5 text " + std::string(1024, 'a') + "\n";
    script += "4.5 text " + std::string(2000, 'b') + "\n"
              "5.0 key press 14\n5.05 key release 14\n"
              "5.5 text Echo Still here\n"
              "5.6 key press 41\n5.65 key release 41\n"
              "7.0 close\n";
    const ProgramRun run = folder.RunFromTitle(script, "300");
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    ExpectInOrder(run.output, {"line 494: text takes at most 1024 characters",
                               "The keyboard took more than 1024 typed characters in one frame; the rest were dropped.",
                               "> Echo Still here", "CONSOLE: Still here"});
    EXPECT_EQ(run.output.find("The keyboard took more than", run.output.find("the rest were dropped") + 1),
              std::string::npos)
        << "said once";
    EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos);
}
}
