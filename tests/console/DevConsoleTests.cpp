/*
 * Drives a developer console with made-up key, character and wheel events and checks what it
 * takes, how its line, cursor and history change, and what reaches the log. A test opens the
 * console, types and presses keys through the fixture's helpers, then reads the state back; log
 * entries are compared after being taken from a recorder. Held keys and the wheel's amount come
 * from a scripted device in an input system installed for the test. The command system, the log,
 * the developer flag and the game variables outlive a test, so values changed here are put back.
 */
#include "console/DevConsoleSystem.h"
#include "console/QuilCommand.h"
#include "core/EngineGameVars.h"
#include "core/LogSystem.h"
#include "input/InputEvent.h"
#include "tests/console/ConsoleSession.h"
#include "tests/input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <new>

using namespace ConsoleTestSupport;
using namespace InputTestSupport;

namespace
{
std::vector<std::string> CompleteColour(const std::string& typed)
{
    // The match is at position 0, so "r" gives red and rose, in list order, and an empty string
    // gives the three names.
    std::vector<std::string> names;
    for (const char* name : {"red", "rose", "blue"})
        if (std::string(name).rfind(typed, 0) == 0)
            names.push_back(name);
    return names;
}

// A console of the test's own, over the process's console session and an
// input system whose keyboard the test holds down.
class DevConsoleTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ConsoleSession::Get(); }

    DevConsoleTest()
    {
        // The raw pointer is kept after the device is handed to the input system, so that Hold can
        // change its channels later.
        m_keyboard = new ScriptedDevice;
        for (const InputDescription input : {KeyShift, KeyControl, MouseZ})
            m_keyboard->SetInputChannelSupportFor(input);
        m_input.Add(m_keyboard);
        // The installed pointer refers to a member of the fixture, so the destructor has to take
        // it out again before the members are destroyed.
        InputHolderAccess::Install(&m_input);
    }
    ~DevConsoleTest() override
    {
        InputHolderAccess::Install(nullptr);
        // These values are shared by the process. Left changed, developer mode would let a bare
        // Tilde open the console in the next test, and Tab would complete in the other mode.
        gv_developer.Set(false);
        theCommandSystem->ExecuteCommandString("UseUnixTabCompletion 0; CommandHistoryDepth 20");
    }

    bool Offer(InputEvent::Type type, InputDescription input)
    {
        return m_console.ProcessInputEvent(InputEvent(type, input, 0));
    }
    bool Press(InputDescription input) { return Offer(InputEvent::PRESSED, input); }
    void Type(const std::string& text)
    {
        // Going through unsigned char keeps a character above 0x7F from becoming a negative code.
        // The console must be open here, since a closed one refuses characters and the expectation
        // would fail.
        for (const char character : text)
            EXPECT_TRUE(Offer(InputEvent::CHARACTER, static_cast<unsigned char>(character)));
    }
    void Open()
    {
        // Developer mode is on just for the key press, so the rest of the test runs with it off.
        // Tilde toggles, so calling this on an open console would close it and fail the check.
        gv_developer.Set(true);
        Press(KeyTilde);
        gv_developer.Set(false);
        ASSERT_TRUE(m_console.IsOpen());
    }
    // Types the line and presses Tab; what the log got meanwhile.
    std::vector<LogEntry> Tab()
    {
        // Entries logged before the key press are thrown away, so the result holds what Tab itself
        // caused.
        m_log.Take();
        Press(KeyTab);
        return m_log.Take();
    }
    void Enter(const std::string& line)
    {
        Type(line);
        Press(KeyReturn);
    }
    // Sends no event: the value stays on the device until it is set again, as a key held down
    // would.
    void Hold(InputDescription input, int value) { m_keyboard->SetInputChannelValue(input, value); }

    const std::string& Line() const { return m_console.GetCommandLine(); }
    unsigned int Cursor() const { return m_console.GetCursorPosition(); }
    std::vector<std::string> History() const
    {
        // Copied into a vector, oldest entry first, so that tests can compare it with a plain
        // list.
        return {m_console.GetCommandHistory().begin(), m_console.GetCommandHistory().end()};
    }

    TestInputSystem m_input;
    ScriptedDevice* m_keyboard;
    DevConsoleSystem m_console;
    LogRecorder m_log;
};

TEST_F(DevConsoleTest, TildeOpensWithShiftAndControlOrInDeveloperModeAndIsAlwaysTaken)
{
    EXPECT_FALSE(Press(KeyA));
    EXPECT_FALSE(Offer(InputEvent::CHARACTER, 'a'));
    EXPECT_TRUE(Press(KeyTilde));
    EXPECT_FALSE(m_console.IsOpen());
    // Shift alone does not open the console, yet Tilde is still taken. Control has to be held as
    // well.
    Hold(KeyShift, 1);
    EXPECT_TRUE(Press(KeyTilde));
    EXPECT_FALSE(m_console.IsOpen());
    Hold(KeyControl, 1);
    // A repeat does not open a closed console, even with both modifiers held, and it is not taken
    // either.
    EXPECT_FALSE(Offer(InputEvent::REPEATED, KeyTilde));
    EXPECT_FALSE(m_console.IsOpen());
    EXPECT_TRUE(Press(KeyTilde));
    EXPECT_TRUE(m_console.IsOpen());

    // Held down: the first repeat closes it again.
    EXPECT_TRUE(Offer(InputEvent::REPEATED, KeyTilde));
    EXPECT_FALSE(m_console.IsOpen());

    // With Shift up the key combination is incomplete, so the next opening is due to developer
    // mode.
    Hold(KeyShift, 0);
    gv_developer.Set(true);
    EXPECT_TRUE(Press(KeyTilde));
    EXPECT_TRUE(m_console.IsOpen());
    for (const InputEvent::Type type : {InputEvent::PRESSED, InputEvent::RELEASED, InputEvent::CHARACTER})
        EXPECT_TRUE(Offer(type, KeyA));
}

TEST_F(DevConsoleTest, EditingKeysMoveTheCursorAndChangeTheLine)
{
    Open();
    Type("abc");
    // The cursor goes from 3 to 1, so X lands between a and b and the cursor ends behind it at 2.
    Press(KeyLeft);
    Press(KeyLeft);
    Type("X");
    EXPECT_EQ(Line(), "aXbc");
    EXPECT_EQ(Cursor(), 2u);
    Press(KeyHome);
    // At the start of the line Left and Backspace do nothing, while Delete removes the letter
    // after the cursor and leaves the cursor at 0.
    Press(KeyLeft);
    EXPECT_EQ(Cursor(), 0u);
    Press(KeyBack);
    EXPECT_EQ(Line(), "aXbc");
    Press(KeyDelete);
    EXPECT_EQ(Line(), "Xbc");
    EXPECT_EQ(Cursor(), 0u);
    Press(KeyEnd);
    Press(KeyRight);
    EXPECT_EQ(Cursor(), 3u);
    // Delete at the end has nothing to remove. The repeated Backspace then takes the c, so a
    // repeat edits like a press, while the release of Left below moves nothing.
    Press(KeyDelete);
    Offer(InputEvent::REPEATED, KeyBack);
    EXPECT_EQ(Line(), "Xb");
    Press(KeyLeft);
    Offer(InputEvent::RELEASED, KeyLeft);
    EXPECT_EQ(Cursor(), 1u);

    // The console key's characters and control characters never type.
    for (const int character : {int('`'), int('~'), int('\t'), int('\n'), 0x7F, 0xE9})
        Offer(InputEvent::CHARACTER, character);
    // The low byte of the code is what gets typed: 0x121 gives 0x21, the exclamation mark,
    // inserted at cursor 1.
    Offer(InputEvent::CHARACTER, 0x100 + '!');
    EXPECT_EQ(Line(), "X!b");

    // The first Escape empties the line and leaves the console open; a second one, on an empty
    // line, closes it.
    Press(KeyEscape);
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(Cursor(), 0u);
    EXPECT_TRUE(m_console.IsOpen());
    Press(KeyEscape);
    EXPECT_FALSE(m_console.IsOpen());
}

// Text typed at once (an input script's line) stops at the line's bound,
// with one report for the line, however much more comes.
TEST_F(DevConsoleTest, AFullLineDropsWhatIsTypedPastItAndSaysSoOnce)
{
    const unsigned int full = DevConsoleSystem::MAXIMUM_LINE_LENGTH;
    const LogEntry report = Yellow("The console's line holds at most " + std::to_string(full) +
                                   " characters; the rest typed was dropped.\n");
    Open();
    m_log.Take();
    Type(std::string(full + 50, 'a'));
    EXPECT_EQ(Line(), std::string(full, 'a'));
    EXPECT_EQ(Cursor(), full);
    // Backspace frees one place, which b takes, and c is dropped. The line was not emptied in
    // between, so no second report comes.
    Press(KeyBack);
    Type("bc");
    EXPECT_EQ(Line(), std::string(full - 1, 'a') + "b");
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{report});

    // An emptied line says it again when it fills.
    Press(KeyEscape);
    Type(std::string(full + 1, 'c'));
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{report});
    EXPECT_EQ(Line().size(), full);
}

TEST_F(DevConsoleTest, EnterRunsTheLineEchoesItAndKeepsItInTheHistory)
{
    Open();
    Type("Echo one");
    m_log.Take();
    Press(KeyReturn);
    // The echo of the line comes before the output of the command it runs.
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{{"other", "> Echo one\n"}, Grey("one\n")}));
    EXPECT_EQ(Line(), "");
    EXPECT_TRUE(m_console.IsOpen());

    Enter("Echo one");
    Enter("Echo two");
    Enter("Echo one");
    // A repeated line is kept as an entry of its own, even when the same text is already there.
    EXPECT_EQ(History(), (std::vector<std::string>{"Echo one", "Echo two", "Echo one"}));

    // A command that throws is reported; the console goes on.
    m_log.Take();
    Enter("ThrowQuil");
    EXPECT_EQ(m_log.Take().back(),
              Red("ERROR: 'ThrowQuil' failed: Message for QuilException thrown with ThrowQuil command\n"));

    m_log.Take();
    // A line of blanks closes the console without being run, logged or stored, and its text stays
    // in the line. The four entries are the three echoes above and ThrowQuil.
    Enter("   ");
    EXPECT_FALSE(m_console.IsOpen());
    EXPECT_EQ(Line(), "   ");
    EXPECT_EQ(History().size(), 4u);
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
}

// Memory running out is told in words, not by the allocator's name.
TEST_F(DevConsoleTest, ALineThatRunsOutOfMemoryIsReportedInWords)
{
    Open();
    theCommandSystem->RegisterCommand(
        "TestOutOfMemory", [](const std::string&) { throw std::bad_alloc(); }, "", "");
    m_log.Take();
    Enter("TestOutOfMemory");
    EXPECT_EQ(m_log.Take().back(), Red("ERROR: 'TestOutOfMemory' failed: there is not enough memory for it.\n"));
}

TEST_F(DevConsoleTest, UpAndDownBrowseTheHistory)
{
    Open();
    // With no history yet, both keys leave the line empty.
    Press(KeyUp);
    Press(KeyDown);
    EXPECT_EQ(Line(), "");
    Enter("Echo 1");
    Enter("Echo 2");
    Enter("Echo 3");

    // Up stops at the oldest entry. Down past the newest gives an empty line and stays there, and
    // Up from that point shows the newest again.
    const struct
    {
        InputDescription key;
        std::string line;
    } steps[] = {{KeyUp, "Echo 3"}, {KeyUp, "Echo 2"}, {KeyUp, "Echo 1"}, {KeyUp, "Echo 1"},
                 {KeyDown, "Echo 2"}, {KeyDown, "Echo 3"}, {KeyDown, ""}, {KeyDown, ""}, {KeyUp, "Echo 3"}};
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(Line(), step.line);
        EXPECT_EQ(Cursor(), step.line.size());
    }
    // Editing the shown copy leaves the history alone; Escape ends browsing.
    Type("0");
    Press(KeyEscape);
    Press(KeyUp);
    EXPECT_EQ(Line(), "Echo 3");
    EXPECT_EQ(History(), (std::vector<std::string>{"Echo 1", "Echo 2", "Echo 3"}));
}

TEST_F(DevConsoleTest, TheHistoryKeepsCommandHistoryDepthEntries)
{
    Open();
    // One line more than the depth of 20, so "Echo 1" drops out.
    for (int i = 1; i <= 21; ++i)
        Enter("Echo " + std::to_string(i));
    const std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "Echo 2");
    EXPECT_EQ(history.back(), "Echo 21");

    // The depth in force when a line is entered applies.
    Enter("CommandHistoryDepth 0");
    // The line is stored before it runs, while the depth is still 20, so twenty entries remain.
    // The next line is stored under depth 0, which empties the history.
    EXPECT_EQ(History().size(), 20u);
    Enter("Echo gone");
    EXPECT_EQ(History(), std::vector<std::string>{});
    Press(KeyUp);
    EXPECT_EQ(Line(), "");
}

class DevConsoleCompletionTest : public DevConsoleTest
{
protected:
    // Two names share the letters "ZqtAlp" and the third stands apart, which gives both an
    // ambiguous and a single match. Of the three, ZqtAlpha alone can complete an argument.
    QuilCommand m_alpha{"ZqtAlpha", [](const std::string&) {}, CompleteColour, "", ""};
    QuilCommand m_alpine{"ZqtAlpine", [](const std::string&) {}, {}, "", ""};
    QuilCommand m_beta{"ZqtBeta", [](const std::string&) {}, {}, "", ""};
};

std::vector<LogEntry> Listing(const std::string& fragment, const std::vector<std::string>& candidates)
{
    // The expected log of an ambiguous Tab in engine mode: a white heading with the fragment and
    // the number of candidates, then a grey line for each candidate in the order given.
    std::vector<LogEntry> lines{White("Can TAB-complete the command-fragment \"" + fragment + "\" to any of the " +
                                      std::to_string(candidates.size()) +
                                      " following commands and/or game variable names:\n")};
    for (const std::string& candidate : candidates)
        lines.push_back(Grey("  " + candidate + "\n"));
    return lines;
}

TEST_F(DevConsoleCompletionTest, EngineModeCompletesListsAndCyclesUntilAnotherKey)
{
    Open();
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    Type("   ");
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "   ");
    Press(KeyEscape);

    // Letter case is ignored when matching, and the completed word takes the command's own
    // spelling. A single match adds a space and lists nothing.
    Type("zqtb");
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "ZqtBeta ");
    Press(KeyEscape);

    Type("zqta");
    // The first Tab lists the candidates and puts in the first one; later Tabs step through them
    // silently and wrap around. Cursor 9 is eight letters and the space.
    EXPECT_EQ(Tab(), Listing("zqta", {"ZqtAlpha", "ZqtAlpine"}));
    EXPECT_EQ(Line(), "ZqtAlpha ");
    EXPECT_EQ(Cursor(), 9u);
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "ZqtAlpine ");
    Tab();
    EXPECT_EQ(Line(), "ZqtAlpha ");

    // Any key in between ends the cycle: the word is now taken as typed.
    Press(KeyEnd);
    // With no argument typed yet, the listing names the command as the fragment and offers its
    // three colours.
    EXPECT_EQ(Tab(), Listing("ZqtAlpha", {"red", "rose", "blue"}));
    EXPECT_EQ(Line(), "ZqtAlpha red ");
    Press(KeyEscape);

    Type("ZqtAlpha r");
    EXPECT_EQ(Tab(), Listing("r", {"red", "rose"}));
    EXPECT_EQ(Line(), "ZqtAlpha red ");
    Tab();
    EXPECT_EQ(Line(), "ZqtAlpha rose ");
    Tab();
    EXPECT_EQ(Line(), "ZqtAlpha red ");
    Press(KeyEscape);

    Type("ZqtAlpha b");
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "ZqtAlpha blue ");
    // No colour matches once the x is there, so Tab leaves the line as it is and logs nothing.
    Type("x");
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "ZqtAlpha blue x");
}

TEST_F(DevConsoleCompletionTest, UnixModeExtendsToTheCommonLettersThenLists)
{
    theCommandSystem->ExecuteCommandString("UseUnixTabCompletion 1");
    Open();
    Type("zqtal");
    // Both names go on to "ZqtAlp", so the first Tab adds the p without listing. The second finds
    // no further common letter, so it lists and leaves the line alone.
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "ZqtAlp");
    EXPECT_EQ(Tab(), (std::vector<LogEntry>{White("TAB-Complete:"), Grey("  ZqtAlpha\n"), Grey("  ZqtAlpine\n")}));
    EXPECT_EQ(Line(), "ZqtAlp");
    EXPECT_EQ(Cursor(), 6u);
    Type("ha");
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    // Unlike engine mode, a single match gets no space after it here.
    EXPECT_EQ(Line(), "ZqtAlpha");

    // The space starts an empty argument. Red, rose and blue have no first letter in common, so
    // this Tab lists at once.
    Type(" ");
    EXPECT_EQ(Tab(), (std::vector<LogEntry>{White("TAB-Complete:"), Grey("  red\n"), Grey("  rose\n"),
                                           Grey("  blue\n")}));
    Type("b");
    Tab();
    EXPECT_EQ(Line(), "ZqtAlpha blue");
    EXPECT_EQ(Cursor(), 13u);
    Type("x");
    EXPECT_EQ(Tab(), std::vector<LogEntry>{});
    EXPECT_EQ(Line(), "ZqtAlpha bluex");
}

TEST_F(DevConsoleTest, PageKeysAndTheWheelScrollTheLogUntilEnter)
{
    // Enough lines to scroll back 24, the furthest this test goes.
    for (int i = 0; i < 40; ++i)
        theLog->Printf("filler %d\n", i);
    const int newest = theLog->GetHighestPrintLineNumber();
    // The log's position outlives a test, so it is set to a known place first. The closed console
    // then has to leave it there.
    theLog->MoveLogPrintPosition(newest);
    Press(KeyPageUp);
    EXPECT_EQ(theLog->m_printPosition, newest);
    Open();
    // Opening must log nothing, or the offsets from newest below would be wrong.
    ASSERT_EQ(theLog->GetHighestPrintLineNumber(), newest);

    Press(KeyPageUp);
    Offer(InputEvent::REPEATED, KeyPageUp);
    EXPECT_EQ(theLog->m_printPosition, newest - 16);
    Press(KeyPageDown);
    EXPECT_EQ(theLog->m_printPosition, newest - 8);
    // A wheel event scrolls by the channel's value times the increment: 2 times 4 is 8 lines back,
    // and -1 below gives 4 lines forward. A release scrolls as a press does, but a repeat does
    // not.
    Hold(MouseZ, 2);
    Press(MouseWheel);
    EXPECT_EQ(theLog->m_printPosition, newest - 16);
    Offer(InputEvent::RELEASED, MouseWheel);
    EXPECT_EQ(theLog->m_printPosition, newest - 24);
    Offer(InputEvent::REPEATED, MouseWheel);
    EXPECT_EQ(theLog->m_printPosition, newest - 24);
    Hold(MouseZ, -1);
    Press(MouseWheel);
    EXPECT_EQ(theLog->m_printPosition, newest - 20);
    theCommandSystem->ExecuteCommandString("ConsoleKeyboardScrollStepSize 100");
    Press(KeyPageDown);
    // A step of 100 would go past the end, so the position stops at the newest line. That number
    // is read afresh in case the command logged something.
    EXPECT_EQ(theLog->m_printPosition, theLog->GetHighestPrintLineNumber());
    theCommandSystem->ExecuteCommandString("ConsoleKeyboardScrollStepSize 8");

    // Scrolled back first, so that the check shows Enter returning the log to its newest line.
    Press(KeyPageUp);
    Enter("Echo back");
    EXPECT_EQ(theLog->m_printPosition, theLog->GetHighestPrintLineNumber());
}

TEST(DevConsoleRegistration, HolderAndGameVariables)
{
    // Without the fixture, the session has to be fetched here before the command system is used.
    ConsoleSession::Get();
    LogRecorder log;
    theCommandSystem->ExecuteCommandString(
        "CommandHistoryDepth; ConsoleMouseWheelScrollIncrement; ConsoleKeyboardScrollStepSize; UseUnixTabCompletion");
    // A variable named without a value prints its current one. The defaults show up only if
    // earlier tests have put their changes back.
    EXPECT_EQ(log.TakeText(), "CommandHistoryDepth 20 Default 20 (No description)"
                              "ConsoleMouseWheelScrollIncrement 4 Default 4 (No description)"
                              "ConsoleKeyboardScrollStepSize 8 Default 8 (No description)"
                              "UseUnixTabCompletion false (No description)");
    EXPECT_EQ(theDevConsole.GetSubsystemName(), "Developer Console System");
}
}
