/*
 * Drives the command system from outside: command strings go in, and the log lines they cause are
 * compared with the expected ones. The tests share one console session, so an alias, command or
 * completion handler left behind by one is seen by the next; names made up for a single test, and
 * clean-up at its end, keep them apart. The fixture's Run empties the recorder before each string,
 * so what it returns belongs to that string alone.
 */
#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "tests/console/ConsoleSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

using namespace ConsoleTestSupport;

namespace
{
// The environment has to be added before the tests are run, which initialising a global ensures.
// GoogleTest owns and deletes the object; the pointer exists just to give the call a place.
const auto* const g_environment = testing::AddGlobalTestEnvironment(new ConsoleSessionEnvironment);

const LogEntry ALIAS_HELP = White("  Alias  -  Create an alias for a command string\n");
const LogEntry CONDITIONAL_HELP = White("  Conditional  -  Execute different commands depending on a game variable\n");
const LogEntry CRASH_HELP = White("  Crash  -  Cause a crash\n");
// This text has no newline at its end, unlike the unknown-command report below; the expected lines
// spell out such differences.
const LogEntry CONDITIONAL_USAGE = Red("ERROR: Invalid usage. Syntax is Conditional <GameVarBool> "
                                       "<CommandStringToExecuteIfTrue> [CommandStringToExecuteIfFalse]");

LogEntry Unknown(const std::string& name)
{
    return Red("ERROR: Unknown command \"" + name + "\"; type HELP for a list of commands.\n");
}

class CommandSystemTest : public testing::Test
{
protected:
    void SetUp() override { ConsoleSession::Get(); }

    // The first Take throws away what earlier steps logged, such as the registration of a
    // variable. Anything a test wants to see from before the call must be taken before it.
    std::vector<LogEntry> Run(const std::string& commandString)
    {
        m_log.Take();
        theCommandSystem->ExecuteCommandString(commandString);
        return m_log.Take();
    }

    // The commands (not game variables) that complete an empty prefix.
    static int CountCommands()
    {
        // The list for an empty prefix holds commands and game variables but no aliases, so taking
        // away the variables leaves the commands. Counting at run time keeps the test independent
        // of what other tests have registered.
        return static_cast<int>(theCommandSystem->BuildMatchingCommandList("").size() -
                                theGameVarManager->FindGameVarsByPrefix("").size());
    }

    LogRecorder m_log;
};

TEST_F(CommandSystemTest, HelpListsEveryCommandInNameOrder)
{
    const std::vector<LogEntry> listing = Run("Help");
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing[0], Grey("Total of " + std::to_string(CountCommands()) + " registered console commands:\n"));
    const std::vector<LogEntry> lines(listing.begin() + 1, listing.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), ALIAS_HELP), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), White("  Help  -  Command-line system help / command list\n")),
              lines.end());
    // Whole lines are compared, without regard to case. Two spaces follow each name, so a name
    // that begins another sorts before the longer one, as a space is less than a letter.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const LogEntry& a, const LogEntry& b) {
        return BasicCaseInsensitiveString<>(a.text) < BasicCaseInsensitiveString<>(b.text);
    }));
    for (const LogEntry& line : lines)
        EXPECT_EQ(line.colour, "white") << line;
}

TEST_F(CommandSystemTest, CommandStringsAndTheirOutput)
{
    // Taken once for all rows: they define aliases but no commands, so the listing stays the same
    // throughout.
    const std::vector<LogEntry> listing = Run("Help");
    // The rows pin down how a string is split. A semicolon outside quotes ends a piece, and blanks
    // before a piece are skipped. The name ends at the first space, and just that one space is
    // dropped: "Help   " asks for help on a command named by two spaces, and "Help Alias ;" for
    // "Alias " with its blank. A tab does not end a name, so "Help\tAlias" is one unknown name.
    struct Row
    {
        std::string input;
        std::vector<LogEntry> expected;
    };
    // The order of the rows matters, because they share state: hc is defined, run, then redefined,
    // and Developer is set by one row and read by the next. The last DetailLevel row puts back its
    // default of 1. A false Conditional without a second string runs nothing, and one on a name
    // that is not a bool variable gets the usage line.
    const Row rows[] = {
        {"hElP", listing},
        {"   Help", listing},
        {"Help ", listing},
        {";;Help;;", listing},
        {"Help Alias", {ALIAS_HELP}},
        {"Help Alias;", {ALIAS_HELP}},
        {"Help Alias ;", {Unknown("Alias ")}},
        {"Help   ", {Unknown("  ")}},
        {"Help\tAlias", {Unknown("Help\tAlias")}},
        {"\"Help\"", {Unknown("\"Help\"")}},
        {" \t\n ", {}},
        {"Help Crash;  Help Alias", {CRASH_HELP, ALIAS_HELP}},
        {"NoSuchCommand 1 2", {Unknown("NoSuchCommand")}},
        {"Alias hc \"Help Conditional;Help Alias\"", {}},
        {"hc", {CONDITIONAL_HELP, ALIAS_HELP}},
        {"HC more words", {CONDITIONAL_HELP, ALIAS_HELP}},
        {"Help hc", {Unknown("hc")}},
        {"Alias hc \"Help Crash\"; hc", {CRASH_HELP}},
        {"Alias Help \"Help Alias\"", {Red("ERROR: 'Help' was not registered as a command alias because it is a real "
                                          "command.")}},
        {"Alias developer \"Help\"", {Red("ERROR: 'developer' was not registered as a command alias because it is "
                                          "already a game variable.")}},
        {"Alias", {Red("ERROR: Invalid Alias command. Syntax is Alias <name> \"<commandString>\"")}},
        {"Alias quiet; quiet", {}},
        {"Developer true", {Grey("Developer true ")}},
        {"Conditional Developer \"Help Crash\" \"Help Alias\"", {CRASH_HELP}},
        {"Developer 0; Conditional Developer \"Help Crash\" \"Help Alias\"", {Grey("Developer false "), ALIAS_HELP}},
        {"Conditional Developer \"Help Crash\"", {}},
        {"Conditional Help \"Help Crash\"", {CONDITIONAL_USAGE}},
        {"Conditional hc \"Help Crash\"", {CONDITIONAL_USAGE}},
        {"Conditional DetailLevel \"Help Crash\"", {CONDITIONAL_USAGE}},
        {"Conditional", {CONDITIONAL_USAGE}},
        {"DetailLevel", {Grey("DetailLevel 1 Default 1 (No description)")}},
        {"detaillevel 0.5", {Grey("DetailLevel 0.5 Default 1 (No description)")}},
        {"DetailLevel 1", {Grey("DetailLevel 1 Default 1 (No description)")}},
        {"Echo \"two; three\" four", {Grey("\"two; three\" four\n")}},
        {"Echo \"say \\\"hi\\\"\"", {Grey("\"say \"hi\"\"\n")}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.input), row.expected) << "command string: " << row.input;
}

TEST_F(CommandSystemTest, AnUnclosedQuoteStopsOnlyItsOwnString)
{
    // Pieces run as they are read, so the first Help has already printed when the open quote is
    // found. What follows the error in the same string is lost.
    EXPECT_EQ(Run("Help Alias; Alias broken \"Help"),
              (std::vector<LogEntry>{ALIAS_HELP, Red("Syntax error on line 1 of buffer \"unnamed\":\n\nERROR: Illegal "
                                                     "EOF found inside quoted string.\n\nOCCURRED AT: \"\"\n\nLINE "
                                                     "WAS: \"Help Alias; Alias broken \"Help\"\n")}));
    // The text read before the error must not become an alias.
    EXPECT_FALSE(theCommandSystem->IsAliasRegistered("broken"));
    EXPECT_EQ(Run("Alias broken \"Help\nAlias\"; Help Alias"),
              (std::vector<LogEntry>{Red("Syntax error on line 2 of buffer \"unnamed\":\n\nERROR: Illegal EOL found "
                                         "inside quoted string.\n\nOCCURRED AT: \"Alias\"; Help Alias\"\n\nLINE WAS: "
                                         "\"Alias\"; Help Alias\"\n")}));
    EXPECT_EQ(Run("Help Alias"), (std::vector<LogEntry>{ALIAS_HELP}));
    // The argument readers of the built-ins report the same way.
    m_log.Take();
    // ExecuteCommand is given name and arguments apart, so the open quote is first met when the
    // command reads its own arguments.
    theCommandSystem->ExecuteCommand("Conditional", "\"Developer");
    theCommandSystem->ExecuteCommand("GameVarList", "\"Detail");
    const std::vector<LogEntry> reports = m_log.Take();
    ASSERT_EQ(reports.size(), 2u);
    for (const LogEntry& report : reports) {
        EXPECT_EQ(report.colour, "red");
        // rfind with position 0 can match at the start alone, so this tests for a prefix.
        EXPECT_EQ(report.text.rfind("Syntax error on line 1 of buffer \"unnamed\":\n\nERROR: Illegal EOF", 0), 0u)
            << report;
    }
}

// A text too long to read is still reported as the syntax error it is,
// its line quoted by its start; the report reads nothing more of it.
TEST_F(CommandSystemTest, AQuotedTextOfMoreThan128KiBIsReportedWithItsLine)
{
    // 143,360 bytes, far over the 65,536 a quoted text may have. Wherever reading stops, more than
    // 200 letters are left for the report to quote.
    const std::string text(140 * 1024, 'a');
    const std::vector<LogEntry> log = Run("Help Alias; Echo \"" + text + "\"; Help Alias");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], ALIAS_HELP);
    // Both quotations are cut after 200 characters. The line begins with 18 characters before the
    // letters (Help Alias; Echo and the opening quote), which leaves room for 182 of them.
    EXPECT_EQ(log[1], Red("Syntax error on line 1 of buffer \"unnamed\":\n\nERROR: A word or quoted text longer than "
                          "65536 bytes, which no data holds.\n\nOCCURRED AT: \"" + text.substr(0, 200) +
                          "...\"\n\nLINE WAS: \"Help Alias; Echo \"" + text.substr(0, 182) + "...\"\n"));
}

TEST_F(CommandSystemTest, AliasesThatRunThemselvesStopAtTheNestingLimit)
{
    // The string named is the one refused at the limit, not the one that began the run.
    const LogEntry limit = Red("ERROR: Command strings nested more than 32 deep; \"loop\" was not run. Does an alias "
                               "or command file run itself?\n");
    // One report for the whole chain: the levels that unwind add none of their own.
    EXPECT_EQ(Run("Alias loop \"loop\"; loop"), (std::vector<LogEntry>{limit}));
    // Without stopping every level, this one would run 2^32 pieces. The
    // whole string that ran it stops; the next one runs.
    Run("Alias fan \"fan;fan\"");
    // Help Alias stands in the same string as fan, so it must not run; a second entry here would
    // mean that the stop did not reach the outermost string.
    const std::vector<LogEntry> fanned = Run("fan; Help Alias");
    ASSERT_EQ(fanned.size(), 1u);
    EXPECT_EQ(fanned[0].colour, "red");
    // The nesting depth and the stop must both be cleared once the outermost string ends, or this
    // plain command would fail as well.
    EXPECT_EQ(Run("Help Alias"), (std::vector<LogEntry>{ALIAS_HELP}));
    // Through Conditional as well.
    EXPECT_EQ(Run("Alias cond \"Conditional ReportMemoryUsage cond\"; cond").size(), 1u);
}

TEST_F(CommandSystemTest, NamesAreSharedBetweenAliasesCommandsAndGameVariables)
{
    Run("Alias TestTakenLater \"Help Alias\"");
    {
        GameVarBool variable("testTakenLater", false);
        // The report spells the name as the newcomer does, not as the alias did; names match
        // without regard to case.
        EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{Red("ERROR: 'testTakenLater' is no longer an alias because a "
                                                           "GameVar has been registered with the same name.")}));
        EXPECT_FALSE(theCommandSystem->IsAliasRegistered("TestTakenLater"));
        EXPECT_EQ(Run("TestTakenLater"), (std::vector<LogEntry>{Grey("testTakenLater false (No description)")}));
    }

    Run("Alias TestCommandLater \"Help Alias\"");
    // Starts as "-" so that a call with empty arguments can be told from no call at all.
    std::string received = "-";
    theCommandSystem->RegisterCommand(
        "TESTCOMMANDLATER", [&received](const std::string& arguments) { received = arguments; }, "", "");
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{Red("ERROR: 'TESTCOMMANDLATER' is no longer an alias because a "
                                                       "command has been registered with the same name.")}));
    // Two spaces follow the name: the first ends it, the second is passed on, as is the one at the
    // end.
    EXPECT_EQ(Run("testcommandlater  a b "), std::vector<LogEntry>{});
    EXPECT_EQ(received, " a b ");

    // A command made without looking at the aliases is hidden by one.
    Run("Alias TestHidden \"Help Crash\"");
    // Unlike RegisterCommand above, this leaves the alias in place. Aliases are looked up before
    // commands, so the handler must not be reached.
    InternalCommand* hidden = theCommandSystem->CreateInternalCommand(
        "TestHidden", [](const std::string&) { FAIL(); }, {}, "", "");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(Run("TestHidden"), (std::vector<LogEntry>{CRASH_HELP}));
    // The name is already a command's, whatever its case, so nothing is made and null comes back.
    EXPECT_EQ(theCommandSystem->CreateInternalCommand("testhidden", {}, {}, "", ""), nullptr);

    InternalCommand* later = theCommandSystem->FindInternalCommand("TestCommandLater");
    // The handler holds a reference to the local string received, and the session outlives this
    // test, so the command has to go before the test returns. The call also sets the caller's
    // pointer to null, which is checked next.
    theCommandSystem->DestroyInternalCommand(later);
    theCommandSystem->DestroyInternalCommand(hidden);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(theCommandSystem->FindInternalCommand("TestCommandLater"), nullptr);
    // The alias would otherwise stay in the shared session for later tests.
    theCommandSystem->UnregisterAlias("TestHidden");
}

TEST_F(CommandSystemTest, ExceptionsOfCommandsLeaveTheString)
{
    m_log.Take();
    try {
        // The exception passes through the command system to the caller, and Help Alias is not
        // run; the empty log at the end shows both that and that nothing was reported on the way.
        theCommandSystem->ExecuteCommandString("ThrowQuil; Help Alias");
        ADD_FAILURE() << "nothing thrown";
    } catch (const QuilException& e) {
        EXPECT_EQ(e.GetMessage(), "Message for QuilException thrown with ThrowQuil command");
        EXPECT_EQ(e.GetTitle(), "Title for QuilException");
    }
    EXPECT_THROW(theCommandSystem->ExecuteCommand("ThrowStd", "ignored"), std::runtime_error);
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
}

TEST_F(CommandSystemTest, CrashEndsTheProgram)
{
    // The child starts the program anew and goes through SetUp again, so it crashes a console of
    // its own and leaves this session alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(theCommandSystem->ExecuteCommand("Crash", ""), testing::ExitedWithCode(1), "ASSERTION FAILURE");
}

TEST_F(CommandSystemTest, CompletionOffersCommandsThenGameVariablesButNoAliases)
{
    // Named so that it shares the prefix "he" with Help and with the alias below: commands come
    // first, then variables, and the alias must be missing.
    GameVarBool variable("HeTestVariable", false);
    Run("Alias HeTestAlias \"Help\"");
    const std::vector<std::string> names = theCommandSystem->BuildMatchingCommandList("he");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Help");
    EXPECT_EQ(names.back(), "HeTestVariable");
    EXPECT_EQ(std::count(names.begin(), names.end(), "HeTestAlias"), 0);
    for (const std::string& name : names)
        EXPECT_EQ(BasicCaseInsensitiveString<>(name.substr(0, 2)), BasicCaseInsensitiveString<>("HE")) << name;
    // A name shorter than what was typed does not match: Help is no completion of HelpAndMore.
    EXPECT_TRUE(theCommandSystem->BuildMatchingCommandList("HelpAndMore").empty());
    EXPECT_TRUE(theCommandSystem->HandleCustomTabCompletion("NoSuchCommand", "x").empty());
    EXPECT_TRUE(theCommandSystem->HandleCustomTabCompletion("Help", "x").empty());

    // A handler can be attached to a command that already exists, and is found under any case of
    // its name.
    theCommandSystem->SetCustomTabCompletionHandler("Alias", [](const std::string& typed) {
        return std::vector<std::string>{typed + "1", typed + "2"};
    });
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("alias", "x"), (std::vector<std::string>{"x1", "x2"}));
    // An empty handler takes the completion off again, as Alias is shared with the other tests.
    theCommandSystem->SetCustomTabCompletionHandler("Alias", {});
}

TEST_F(CommandSystemTest, GameVarListReportsTheVariablesOfAPrefix)
{
    // The two names differ after "ZqList", so one prefix finds both and "ZQLISTS" just the second.
    GameVarFloat first("ZqListFirst", 0.5f, GameVar::ARCHIVE);
    GameVarBool second("ZqListSecond", false, GameVar::DONT_ARCHIVE, "a switch");
    const std::string rule(80, '=');
    EXPECT_EQ(Run("GameVarList zqlist"),
              (std::vector<LogEntry>{Grey("ZqListFirst 0.5 Default 0.5 (No description)"),
                                     Grey("ZqListSecond false a switch"), Grey(rule),
                                     Grey("Total Game Variables: 2")}));
    // The prefix may be quoted and in any case; words after it are ignored.
    EXPECT_EQ(Run("GameVarList \"ZQLISTS\" more words"),
              (std::vector<LogEntry>{Grey("ZqListSecond false a switch"), Grey(rule),
                                     Grey("Total Game Variables: 1")}));
    // With no match the rule of equals signs is left out and the total stands alone.
    EXPECT_EQ(Run("GameVarList xyzzy"), (std::vector<LogEntry>{Grey("Total Game Variables: 0")}));

    const std::vector<LogEntry> all = Run("GameVarList");
    const std::size_t count = theGameVarManager->FindGameVarsByPrefix("").size();
    // One line for each variable, then the rule and the total. The rule therefore sits at index
    // count.
    ASSERT_EQ(all.size(), count + 2);
    EXPECT_EQ(all[count], Grey(rule));
    EXPECT_EQ(all.back(), Grey("Total Game Variables: " + std::to_string(count)));
}
// A level's scene registers its commands on its loading thread while the
// main thread runs command strings; neither may see a half-changed registry
// or a command deleted under its feet.
TEST_F(CommandSystemTest, CommandsComeAndGoWhileAnotherThreadRunsThem)
{
    // Declared before the thread that changes it and joined before it goes out of scope, so the
    // reference stays valid.
    GameVarInt number("TestThreadedNumber", 0);
    std::thread loader([&number] {
        for (int i = 0; i < 500; ++i) {
            theCommandSystem->RegisterCommand(
                "TestThreaded", [](const std::string&) {}, "comes and goes", "");
            // The pointer is used by the same thread that destroys the command, so no other thread
            // can delete it in between.
            InternalCommand* command = theCommandSystem->FindInternalCommand("TestThreaded");
            theCommandSystem->DestroyInternalCommand(command);
            number.SetFromString(std::to_string(i));
        }
    });
    for (int i = 0; i < 500; ++i) {
        // The command may or may not exist at this moment, so either outcome is right and the log
        // is not judged. The test is that both loops come to their end.
        theCommandSystem->ExecuteCommandString("TestThreaded x; Help TestThreaded");
        theCommandSystem->BuildMatchingCommandList("TestTh");
    }
    loader.join();
    m_log.Take();
    // Read after the join, so the last value set, from i = 499, must be there.
    EXPECT_EQ(number.Get(), 499);
}
}
