#include "console/CommandBudget.h"
#include "console/GameVarBool.h"
#include "tests/console/ConsoleSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace ConsoleTestSupport;

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet. The console's session is shut down by the environment
// the command system's tests register.
namespace CommandBudgetTests
{
const std::string LIMIT = std::to_string(CommandBudget::LIMIT);

std::string Report(const std::string& place, const std::string& subject)
{
    return "ERROR: " + place + ": the aliases, Conditional branches and command files run from " + subject +
           " ran more than " + LIMIT + " commands in all (do they run one another over and over?); the rest of " +
           subject + " was not run.\n";
}

std::string Repeated(const std::string& text, long times)
{
    std::string repeated;
    for (long i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Every way one run can multiply the commands it starts, each set up by
// files of the game data and commands run before it.
class CommandBudgetTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const TempFolder& data = ConsoleSession::Get().m_data;
        // Each file runs the next one twice, thirty deep.
        for (int i = 0; i < 30; ++i) {
            const std::string next = "exec BudgetE" + std::to_string(i + 1) + "\n";
            data.Write("BudgetE" + std::to_string(i) + ".cfg", next + next);
        }
        data.Write("BudgetE30.cfg", "TestBudgetLeaf\n");
        // Short to run, long to read: 1,100 KiB of comment, in the file or
        // in its include.
        data.Write("BudgetLong.cfg", "// " + std::string(1100 * 1024, 'c') + "\nTestBudgetLeaf\n");
        data.Write("BudgetIncluding.cfg", "#include \"BudgetLongPart.txt\"\nTestBudgetLeaf\n");
        data.Write("BudgetLongPart.txt", "// " + std::string(1100 * 1024, 'c') + "\n");

        theCommandSystem->RegisterCommand(
            "TestBudgetLeaf", [](const std::string&) { ++s_leaves; }, "", "");
        std::string chain = "Alias BudgetA30 TestBudgetLeaf;";
        for (int i = 29; i >= 0; --i) {
            const std::string next = std::to_string(i + 1);
            chain += "Alias BudgetA" + std::to_string(i) + " \"BudgetA" + next + ";BudgetA" + next + "\";";
        }
        // Two command strings a level (the alias's, the branch's): fourteen
        // deep stays under the nesting limit.
        std::string conditionalChain = "Alias BudgetC14 TestBudgetLeaf;";
        for (int i = 13; i >= 0; --i) {
            const std::string next = std::to_string(i + 1);
            conditionalChain += "Alias BudgetC" + std::to_string(i) + " \"Conditional TestBudgetFlag BudgetC" + next +
                                " BudgetC" + next + ";Conditional TestBudgetFlag BudgetC" + next + "\";";
        }
        theCommandSystem->ExecuteCommandString(chain);
        theCommandSystem->ExecuteCommandString(conditionalChain);
        theCommandSystem->ExecuteCommandString("Alias BudgetOne TestBudgetLeaf");
        // Each of these three runs 4,000 leaves, written out.
        theCommandSystem->ExecuteCommandString("Alias BudgetMany \"" + Repeated("TestBudgetLeaf;", 4000) + "\"");
    }

    void SetUp() override
    {
        m_log.Take();
        s_leaves = 0;
    }

    static inline long s_leaves = 0;
    GameVarBool m_flag{"TestBudgetFlag", true};
    LogRecorder m_log;
};

TEST_F(CommandBudgetTest, EachWayToMultiplyWorkStopsAtTheLimitWithOneReport)
{
    const struct
    {
        const char* name;
        std::string run;
        // The leaves that run before the budget is spent.
        long least;
        long most;
    } cases[] = {
        {"aliases that double", "BudgetA0", CommandBudget::LIMIT / 8, CommandBudget::LIMIT},
        {"Conditional that doubles", "BudgetC0", CommandBudget::LIMIT / 8, CommandBudget::LIMIT},
        {"command files that double", "exec BudgetE0", CommandBudget::LIMIT / 8, CommandBudget::LIMIT},
        {"long aliases", "BudgetMany;BudgetMany;BudgetMany", 2 * 4000, CommandBudget::LIMIT},
        // Each costs its opening, its 1,100 KiB and its one line.
        {"long command files", Repeated("exec BudgetLong;", 10), CommandBudget::LIMIT / 1102,
         CommandBudget::LIMIT / 1102},
        {"command files with long includes", Repeated("exec BudgetIncluding;", 10), CommandBudget::LIMIT / 1102,
         CommandBudget::LIMIT / 1102},
        {"a line of many pieces, each started", Repeated("BudgetOne;", CommandBudget::LIMIT + 5),
         CommandBudget::LIMIT, CommandBudget::LIMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_leaves = 0;
        // The rest of the line is not run.
        const std::string line = c.run + ";Echo after";
        theCommandSystem->ExecuteCommandString(line);
        EXPECT_GE(s_leaves, c.least);
        EXPECT_LE(s_leaves, c.most);
        const std::vector<LogEntry> log = m_log.Take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), Red(Report("\"" + line.substr(0, 80) + (line.size() > 80 ? "...\"" : "\""), "it")));
        EXPECT_EQ(std::count(log.begin(), log.end(), Grey("after\n")), 0);

        // The next run has a budget of its own.
        s_leaves = 0;
        theCommandSystem->ExecuteCommandString("BudgetA23");
        EXPECT_EQ(s_leaves, 128);
        EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
    }
}

// What a run was given is bounded by its size: a line's own pieces, or a
// file's own lines, do not count, only what they start.
TEST_F(CommandBudgetTest, TheLimitIsExactAndCountsOnlyWhatTheRunStarts)
{
    theCommandSystem->ExecuteCommandString(Repeated("BudgetOne;", CommandBudget::LIMIT));
    EXPECT_EQ(s_leaves, CommandBudget::LIMIT);
    theCommandSystem->ExecuteCommandString(Repeated("TestBudgetLeaf;", 3 * CommandBudget::LIMIT));
    EXPECT_EQ(s_leaves, 4 * CommandBudget::LIMIT);
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});

    const TempFolder& save = ConsoleSession::Get().m_save;
    save.Write("Own.cfg", Repeated("TestBudgetLeaf\n", 2 * CommandBudget::LIMIT));
    EXPECT_EQ(theCommandSystem->ExecCommandsFromFile(QuilPath("UserDataPath", "Own.cfg")),
              CommandSystem::FILE_RUN_IN_FULL);
    EXPECT_EQ(s_leaves, 6 * CommandBudget::LIMIT);
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
}

// A file run from outside any command is one run: lines that each start a
// little add up, and the line that passes the limit is named. The rest of
// the file is not run, and the file counts as not read in full, so that a
// player's file is kept before it is written anew.
TEST_F(CommandBudgetTest, AFileIsOneRunAndTheLineThatPassesTheLimitIsNamed)
{
    const TempFolder& save = ConsoleSession::Get().m_save;
    // Each line starts ten commands, four of them leaves: the limit is
    // passed by the first command line 2 + LIMIT / 10 + 1 starts.
    save.Write("Settings.cfg", "TestBudgetLeaf\n\n" + Repeated("BudgetA28\n", CommandBudget::LIMIT) + "Echo last\n");
    EXPECT_EQ(theCommandSystem->ExecCommandsFromFile(QuilPath("UserDataPath", "Settings.cfg")),
              CommandSystem::FILE_RUN_IN_PART);
    EXPECT_EQ(s_leaves, 1 + CommandBudget::LIMIT / 10 * 4);
    const std::string line = std::to_string(2 + CommandBudget::LIMIT / 10 + 1);
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{Red(Report(
                                "line " + line + " of '" + (save.Path() / "Settings.cfg").string() + "'", "the file"))}));
}

// The program's command line is one run, however many options it has:
// each of these starts 3,070 commands.
TEST_F(CommandBudgetTest, TheCommandLineIsOneRun)
{
    Application* const program = theApplication;
    {
        std::vector<std::string> options;
        for (int i = 0; i < 4; ++i)
            options.insert(options.end(), {"BudgetA20", ""});
        options.insert(options.end(), {"Echo", "after"});
        TestApplication application(options);
        application.ProcessCommandLine();
    }
    theApplication = program;
    EXPECT_GT(s_leaves, 3 * 1024);
    EXPECT_LT(s_leaves, 4 * 1024);
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{Red(Report("the command line", "it"))}));
}

// Each thread has its budget: the loading thread's start-up files do not
// draw on the console's.
TEST_F(CommandBudgetTest, EachThreadHasItsOwnBudget)
{
    CommandBudget run;
    run.NameRun("the main thread's run");
    ASSERT_TRUE(CommandBudget::Spend(CommandBudget::LIMIT));
    std::thread([] {
        theCommandSystem->ExecuteCommandString("BudgetA20");
        EXPECT_FALSE(CommandBudget::IsSpent());
    }).join();
    EXPECT_EQ(s_leaves, 1024);
    EXPECT_FALSE(CommandBudget::Spend(1));
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{Red(Report("the main thread's run", "it"))}));
}
}
