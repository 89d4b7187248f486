/*
 * Checks how console commands turn into key binds, how input events run them and how they reach
 * the bind file and come back. Most tests type a line through the process-wide command system,
 * which acts on the fixture's own bind system, and then compare the log entries that line
 * produced. Input events go to the bind system directly, and the text of a saved file is compared
 * whole. The session must exist before a fixture is built, since its constructor starts the bind
 * system. The last two tests start and shut down the real subsystems, each in a child process with
 * its own folders.
 */
#include "console/BindSystem.h"
#include "core/EngineGameVars.h"
#include "input/InputEvent.h"
#include "tests/console/ConsoleSession.h"

#include <gtest/gtest.h>

#include <new>

using namespace ConsoleTestSupport;

namespace
{
// The full help, expected line for line when a bind command comes without arguments, whether or
// not spaces follow its name.
const std::vector<LogEntry> USAGE_LINES = {
    Grey("Usage:"), Grey(">> bind [?] <inputStringDescription> <consoleCommand>"),
    Grey(">>>> where <inputStringDescription> is a string describing the input key, i.e. 'A', 'LeftMouseButton'"),
    Grey(">>>> where <consoleCommand> is a valid console command with as many args as you want, or empty to clear "
         "the binding"),
    Grey(">>>> use '?' to query the value of a binding")};

// A bind system of the test's own over the process's console session; its
// commands come and go with it.
class BindSystemTest : public testing::Test
{
protected:
    // gtest calls this before it constructs the first fixture, so the session is up by the time
    // the constructor below starts m_binds.
    static void SetUpTestSuite() { ConsoleSession::Get(); }

    BindSystemTest() { m_binds.Startup(); }
    // The developer variable outlives the fixture. Resetting it here keeps a test that stops early
    // on a failed assertion from leaving developer mode on for the next one.
    ~BindSystemTest() override { gv_developer.Set(false); }

    // Discards what was logged before, so the result holds just the lines this command string
    // caused, in order.
    std::vector<LogEntry> Run(const std::string& commandString)
    {
        m_log.Take();
        theCommandSystem->ExecuteCommandString(commandString);
        return m_log.Take();
    }

    // Whether the event was taken, and what running it printed.
    std::pair<bool, std::vector<LogEntry>> Offer(InputEvent::Type type, InputDescription input)
    {
        m_log.Take();
        // The flag and the log are kept apart because they can differ in meaning: a command that
        // fails still counts as a taken event, while an event that was not taken prints nothing
        // here.
        const bool taken = m_binds.ProcessInputEvent(InputEvent(type, input, 7));
        return {taken, m_log.Take()};
    }

    // A save is expected to succeed even when it leaves the file alone, so the tests tell the two
    // cases apart by the text read back.
    std::string SaveAndRead()
    {
        EXPECT_TRUE(m_binds.SaveBinds(QuilPath("UserDataPath", "Binds.cfg")));
        return ConsoleSession::Get().m_save.Read("Binds.cfg");
    }

    BindSystem m_binds;
    LogRecorder m_log;
};

TEST_F(BindSystemTest, BindQueriesReplacesAndClears)
{
    // Without quotes, everything after the key's name is the command: "Echo 1" is stored whole,
    // not just "Echo".
    EXPECT_EQ(Run("bind Tab Echo 1"), std::vector<LogEntry>{});
    EXPECT_EQ(Run("bind ? Tab"), std::vector<LogEntry>{Grey(">> Echo 1")});
    EXPECT_EQ(Run("bind ? tAB"), std::vector<LogEntry>{Grey(">> Echo 1")});
    // One key holds one bind, whichever command made it and however the name is cased. The spaces
    // at the end are dropped, as the query below shows.
    Run("bindunarchive tab Echo 2   ");
    EXPECT_EQ(Run("bind ? Tab"), std::vector<LogEntry>{Grey(">> Echo 2")});
    // A key without a command clears its bind. The query then prints nothing, and the lookup gives
    // an empty string rather than an error.
    Run("bind Tab");
    EXPECT_EQ(Run("bind ? Tab"), std::vector<LogEntry>{});
    EXPECT_EQ(m_binds.FindConsoleCommandFromInput(KeyTab), "");
}

TEST_F(BindSystemTest, EveryArgumentFormOfTheThreeCommands)
{
    // The rows run in order on one bind system, and the last one queries the bind made by the row
    // before it. An unknown key is reported when binding but passes silently when queried. In
    // quotes, the key and the command are one argument each, so the word after them is left out of
    // the stored command.
    const struct
    {
        std::string line;
        std::vector<LogEntry> expected;
    } rows[] = {
        {"bind", USAGE_LINES},
        {"bindunarchive   ", USAGE_LINES},
        {"binddev", USAGE_LINES},
        {"bind Foo Echo 1", {Red("Unknown input description 'Foo', unable to create binding.")}},
        {"binddev Foo Echo 1", {Red("Unknown input description 'Foo', unable to create binding.")}},
        {"bind ? Foo", {}},
        {"bind ?", {}},
        {"bind \"Tab\" \"Echo a; Echo b\" ignored", {}},
        {"bind ? \"tab\"", {Grey(">> Echo a; Echo b")}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Run(row.line), row.expected) << row.line;

    // A quote left open is reported, not fatal, and changes no bind.
    for (const std::string arguments : {"Tab \"Echo unclosed", "\"Tab Echo"}) {
        m_log.Take();
        // Hands the arguments straight to the command, so the open quote is met by the bind
        // command's own parsing and not while a whole console line is split up.
        theCommandSystem->ExecuteCommand("bind", arguments);
        const std::vector<LogEntry> output = m_log.Take();
        ASSERT_EQ(output.size(), 1u) << arguments;
        EXPECT_EQ(output.front().colour, "red");
        EXPECT_NE(output.front().text.find("ERROR: Illegal EOF found inside quoted string."), std::string::npos);
    }
    EXPECT_EQ(Run("bind ? Tab"), std::vector<LogEntry>{Grey(">> Echo a; Echo b")});

    // The stored text runs as a command string: the semicolon parts it into two commands, and each
    // logs an entry of its own.
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeyTab).second, (std::vector<LogEntry>{Grey("a\n"), Grey("b\n")}));
    EXPECT_EQ(Run("Help bindunarchive"), std::vector<LogEntry>{White(
                                             "  bindunarchive  -  Bind a key to a console command (does not archive "
                                             "to bind file).\n")});
}

TEST_F(BindSystemTest, NamesIgnoreCaseAndEachCodeHasOneCanonicalName)
{
    // Several names may share a code, and the canonical name depends on the code alone. Binding
    // "`" and then "tilde" sets code 13 twice, and both times the name given back is "~".
    const struct
    {
        std::string name;
        InputDescription code;
        std::string canonical;
    } rows[] = {
        {"MouseButton0", 5, "MouseButtonLeft"}, {"mousebuttonright", 6, "MouseButtonRight"}, {"`", 13, "~"},
        {"tilde", 13, "~"}, {"Esc", 14, "Escape"}, {"enter", 41, "Return"}, {"\\", 53, "\\"},
        {"caps", 65, "CapsLock"}, {"Numpad9", 82, "Numpad9"}, {"Control", 108, "Ctrl"},
        {"FrontLeftTop", 114, "LeftShoulder"}, {"GamepadButtonSquare", 125, "GamepadButtonY"},
        {"GamepadButton2", 126, "GamepadButtonTriangle"}, {"GamepadButtonBack", 130, "GamepadButtonSelect"},
        {"GamepadButtonStart", 131, "GamepadButtonStart"},
    };
    for (const auto& row : rows) {
        m_binds.CreateBind(row.name, "Echo " + row.name, BindSystem::FLAG_ARCHIVE, BindSystem::FLAG_ALWAYS_ACTIVE);
        // Checked right after its own bind, because a later row with the same code replaces the
        // command.
        EXPECT_EQ(m_binds.FindConsoleCommandFromInput(row.code), "Echo " + row.name) << row.name;
        EXPECT_EQ(m_binds.FindInputDescriptionStringFromInputDescription(row.code), row.canonical) << row.name;
    }
    // Codes without a name give an empty string. The list takes in zero, a negative code and 128
    // and 129, which lie between named ones.
    for (const InputDescription unnamed : {0, 128, 129, 132, 155, -1})
        EXPECT_EQ(m_binds.FindInputDescriptionStringFromInputDescription(unnamed), "") << unnamed;
}

TEST_F(BindSystemTest, PressAndRepeatRunTheBindAndTakeTheEvent)
{
    Run("bind Space Echo fire");
    const std::vector<LogEntry> fired{Grey("fire\n")};
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeySpace), std::make_pair(true, fired));
    EXPECT_EQ(Offer(InputEvent::REPEATED, KeySpace), std::make_pair(true, fired));
    EXPECT_EQ(Offer(InputEvent::REPEATED, KeySpace), std::make_pair(true, fired));
    // Releases and characters are not taken even though the key has a bind, so they stay free for
    // other handlers; the same goes for a press of a key without one.
    EXPECT_EQ(Offer(InputEvent::RELEASED, KeySpace), std::make_pair(false, std::vector<LogEntry>{}));
    EXPECT_EQ(Offer(InputEvent::CHARACTER, KeySpace), std::make_pair(false, std::vector<LogEntry>{}));
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeyA), std::make_pair(false, std::vector<LogEntry>{}));

    // A failing command is reported; the game goes on.
    Run("bind B ThrowStd");
    // The exception ends inside the bind system: the event still counts as taken, and the failure
    // becomes one red line naming the command.
    const auto [taken, output] = Offer(InputEvent::PRESSED, KeyB);
    EXPECT_TRUE(taken);
    EXPECT_EQ(output, std::vector<LogEntry>{Red("ERROR: The bound command 'ThrowStd' failed: Message for "
                                                 "std::runtime_error thrown with ThrowStd command\n")});

    // Memory running out is told in words, not by the allocator's name.
    theCommandSystem->RegisterCommand(
        "TestOutOfMemory", [](const std::string&) { throw std::bad_alloc(); }, "", "");
    Run("bind C TestOutOfMemory");
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeyC).second,
              std::vector<LogEntry>{Red("ERROR: The bound command 'TestOutOfMemory' failed: there is not enough "
                                        "memory for it.\n")});
}

TEST_F(BindSystemTest, DeveloperBindsActOnlyInDeveloperMode)
{
    Run("binddev F5 Echo dev");
    // Function keys have consecutive codes, so KeyF1 + 4 is F5. Outside developer mode the bind
    // neither takes the event nor shows up in a query, though it stays in the table and works once
    // the mode is on.
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeyF1 + 4), std::make_pair(false, std::vector<LogEntry>{}));
    EXPECT_EQ(Run("bind ? F5"), std::vector<LogEntry>{});
    gv_developer.Set(true);
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeyF1 + 4), std::make_pair(true, std::vector<LogEntry>{Grey("dev\n")}));
    EXPECT_EQ(Run("bind ? F5"), std::vector<LogEntry>{Grey(">> Echo dev")});
    // Replaced whole: the new bind is archived and always active.
    Run("bind F5 Echo plain");
    // With developer mode off again, the key fires only if the replacement dropped the developer
    // restriction of the old bind.
    gv_developer.Set(false);
    EXPECT_EQ(Offer(InputEvent::PRESSED, KeyF1 + 4), std::make_pair(true, std::vector<LogEntry>{Grey("plain\n")}));
}

TEST_F(BindSystemTest, ArchivedBindsAreWrittenInCodeOrderUnderTheirCanonicalNames)
{
    // Bound out of code order on purpose: Z comes first here but last in the file. F1 and F2 are
    // left out because their commands do not archive, and Space because its archived bind was
    // replaced by an unarchived one.
    Run("bind Z Echo z");
    Run("bind tAB \"Echo a; Echo b\"");
    Run("bind MouseButton0 Echo m");
    Run("bindunarchive F1 Echo f1");
    Run("binddev F2 Echo f2");
    Run("bind Space Echo space");
    Run("bindunarchive Space Echo unarchived");
    Run("bind Q Echo \"quoted\"");
    // Emptied just before the save, so that the first entry afterwards is the save's own report
    // about Q.
    m_log.Take();
    EXPECT_EQ(SaveAndRead(), "bind MouseButtonLeft \"Echo m\"\n"
                             "bind Tab \"Echo a; Echo b\"\n"
                             "bind Z \"Echo z\"\n");
    // (The save folder's commit may add its own lines about the save banner.)
    const std::vector<LogEntry> output = m_log.Take();
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), (Red("ERROR: The bind of 'Q' was not saved to "
                                                      "'UserDataPath:/Binds.cfg': its command holds a double quote "
                                                      "and would not read back as it is.\n")));
}

TEST_F(BindSystemTest, AnEmptyTableLeavesTheBindFileAsItWas)
{
    // With no binds at all the old text survives. Once F1 has an unarchived bind the table is no
    // longer empty, so the file is written anew, and with nothing to archive it ends up empty.
    ConsoleSession::Get().m_save.Write("Binds.cfg", "bind Tab \"Echo old\"\n");
    EXPECT_EQ(SaveAndRead(), "bind Tab \"Echo old\"\n");
    Run("bindunarchive F1 Echo f1");
    EXPECT_EQ(SaveAndRead(), "");
}

TEST_F(BindSystemTest, TabCompletionOffersInputNamesForTheFirstArgumentOnly)
{
    // In character order, which puts digits before letters: "MouseButton7" precedes
    // "MouseButtonLeft".
    const std::vector<std::string> mouseNames{
        "MouseButton0",    "MouseButton1",      "MouseButton2",     "MouseButton3", "MouseButton4",
        "MouseButton5",    "MouseButton6",      "MouseButton7",     "MouseButtonLeft", "MouseButtonMiddle",
        "MouseButtonRight", "MouseWheel",       "MouseX",           "MouseY",       "MouseZ"};
    for (const char* command : {"bind", "bindunarchive", "binddev"})
        EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion(command, "Mou"), mouseNames) << command;
    // Matching ignores case, and the offer has the name's own spelling.
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("bind", "mOUSEw"), std::vector<std::string>{"MouseWheel"});
    // The space ends the first argument, so what follows would be the command, for which no names
    // are offered.
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("bind", "Mou "), std::vector<std::string>{});
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("bind", "Tab Ech"), std::vector<std::string>{});
    const std::vector<std::string> all = theCommandSystem->HandleCustomTabCompletion("bind", "");
    ASSERT_EQ(all.size(), 152u);
    EXPECT_EQ(all.front(), "'");
    EXPECT_EQ(all.back(), "~");
}

// The bind file runs at start-up and is written at shutdown: once per
// process, so in a child.
void RunBindFileRoundTrip(bool clearEverything)
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    const std::string earlier = "bind Tab \"Echo restored\"\nbind F1 \"Echo one; Echo two\"\n";
    save.Write("Binds.cfg", earlier);
    TestApplication application({});
    // Both folders are set before the systems are created, so the run reads and writes the
    // temporary ones.
    setenv("QUIL_DATA_DIR", data.Path().c_str(), 1);
    setenv("QUIL_SAVE_DIR", save.Path().c_str(), 1);
    theSubsystemManager.RequestSubsystems({&theConfigFileLoader, &theBindSystem});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    // Called by hand after start-up; the binds from the file are expected in the table when it
    // returns.
    theBindSystem->ThreadedLoadAfterStartup();
    checks.Equal(theBindSystem->FindConsoleCommandFromInput(KeyTab), "Echo restored", "Tab from the file");
    checks.Equal(theBindSystem->FindConsoleCommandFromInput(KeyF1), "Echo one; Echo two", "F1 from the file");

    // Clearing both keys empties the table, and the shutdown then has to leave the earlier text
    // untouched. Exit ends the child here, so the other half does not run.
    if (clearEverything) {
        theCommandSystem->ExecuteCommandString("bind Tab; bind F1");
        theSubsystemManager.ShutDownSystems();
        checks.Equal(save.Read("Binds.cfg"), earlier, "no binds: the file is left as it was");
        checks.Exit();
    }
    // Tab keeps its bind from the file, Return is added, and F1 loses its place in the file
    // because an unarchived bind replaces the archived one.
    theCommandSystem->ExecuteCommandString("bind Return Echo go; bindunarchive F1 Echo temporary");
    theSubsystemManager.ShutDownSystems();
    checks.Equal(save.Read("Binds.cfg"), std::string("bind Tab \"Echo restored\"\nbind Return \"Echo go\"\n"),
                 "the archived binds at shutdown");
    checks.Exit();
}

TEST(BindFile, IsReadAtStartAndWrittenAtShutdown)
{
    // In this style gtest starts the test program afresh for the child instead of only forking, so
    // the child does not inherit the session other tests have set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBindFileRoundTrip(false), testing::ExitedWithCode(0), "");
}

TEST(BindFile, IsLeftAsItWasWhenNoBindsRemain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBindFileRoundTrip(true), testing::ExitedWithCode(0), "");
}
}
