#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "console/GameVarString.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

using namespace ConsoleTestSupport;

// Each test here takes the console through start-up or shutdown, which
// happens once per process: the test body runs in a child process.
namespace
{
std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += item + "|";
    return text;
}

// A game variable takes its value, in this order, from its default, the
// command line (without change functions), the command line run as
// commands, "Default.cfg", "GameVars.txt" and the command line again.
void RunStartupStages()
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    data.Write("Default.cfg", "TestStage \"fromDefault\"\nTestRenderWidth 800\nTestOnlyDefault 1.5\n");
    save.Write("GameVars.txt", "TestStage \"fromArchive\"\nTestRenderWidth 1024\n");
    TestApplication application({"TestStage", "fromCommandLine", "testRENDERwidth", "640", "Echo", "hello"});

    std::vector<std::string> changes;
    GameVarString stage("TestStage", "static", GameVar::ARCHIVE, "(No description)",
                        [&changes, &stage] { changes.push_back(stage.Get()); });
    GameVarUnsigned width("TestRenderWidth", 320u);
    GameVarFloat onlyDefault("TestOnlyDefault", 0.5f);
    checks.Equal(stage.Get(), "static", "default");

    StartConsole(data, save);
    checks.Equal(stage.Get(), "fromCommandLine", "after the manager's start-up");
    checks.Equal(width.Get(), 640u, "width after the manager's start-up");
    checks.True(width.IsSetFromCommandLine(), "the option marks the variable");
    checks.True(!onlyDefault.IsSetFromCommandLine(), "no option, no mark");
    checks.Equal(Join(changes), "", "no change function before the loader has started");

    LogRecorder log;
    application.ProcessCommandLine();
    checks.Equal(Join(changes), "fromCommandLine|", "the options run as commands");
    const std::string printed = log.TakeText();
    checks.Contains(printed, "TestRenderWidth 640 Default 320 (No description)", "an option reports its variable");
    checks.Contains(printed, "hello\n", "an option that is a command runs it");

    theConfigFileLoader.ThreadedLoadAfterStartup();
    checks.Equal(Join(changes), "fromCommandLine|fromDefault|fromArchive|fromCommandLine|",
                 "Default.cfg, then GameVars.txt, then the command line again");
    checks.Equal(stage.Get(), "fromCommandLine", "the command line wins");
    checks.Equal(width.Get(), 640u, "the command line wins over GameVars.txt");
    checks.Equal(onlyDefault.Get(), 1.5f, "Default.cfg alone");
    checks.Exit();
}

TEST(ConfigFileLoaderStartup, StagesSetVariablesInOrderAndChangeFunctionsWaitForTheLoader)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunStartupStages(), testing::ExitedWithCode(0), "");
}

void RunWithoutStartupFiles()
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    TestApplication application({"TestNumber", "7"});
    GameVarInt number("TestNumber", 1);
    StartConsole(data, save);
    number.Set(3);
    LogRecorder log;
    theConfigFileLoader.ThreadedLoadAfterStartup();
    checks.Equal(number.Get(), 7, "the command line is applied again");
    checks.Equal(log.TakeText(), "", "missing start-up files say nothing");
    checks.Exit();
}

TEST(ConfigFileLoaderStartup, MissingFilesAreSkippedSilently)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutStartupFiles(), testing::ExitedWithCode(0), "");
}

// A damaged archive is reported line by line; the good lines still count.
void RunDamagedArchive()
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    save.Write("GameVars.txt", "TestText \"first\"\n"
                               "NoSuchVariable 3\n"
                               "TestText \"unclosed\n"
                               "TestOffset ( 1, oops )\n"
                               "TestNumber 5\n");
    TestApplication application({});
    GameVarString text("TestText", "static", GameVar::ARCHIVE);
    GameVarVector2 offset("TestOffset", Vector2(0, 0), GameVar::ARCHIVE);
    GameVarInt number("TestNumber", 1, GameVar::ARCHIVE);
    StartConsole(data, save);
    LogRecorder log;
    theConfigFileLoader.ThreadedLoadAfterStartup();
    const std::vector<LogEntry> printed = log.Take();
    std::string red;
    for (const LogEntry& entry : printed)
        if (entry.colour == "red")
            red += entry.text;
    checks.Contains(red, "ERROR: Unknown command \"NoSuchVariable\"", "unknown names");
    checks.Contains(red, "ERROR: Illegal EOF found inside quoted string.", "the unclosed quote");
    const std::string archive = (save.Path() / "GameVars.txt").string();
    checks.Contains(red, "ERROR: The rest of line 3 of '" + archive + "' was not run.", "its place");
    checks.Contains(red, "ERROR: line 4 of '" + archive + "' failed: Syntax error setting gamevar 'TestOffset'",
                    "a value that does not read");
    checks.Equal(text.Get(), "first", "the good text line");
    checks.Equal(number.Get(), 5, "the line after the damage");
    checks.Exit();
}

TEST(ConfigFileLoaderStartup, ADamagedArchiveIsReportedAndTheStartGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunDamagedArchive(), testing::ExitedWithCode(0), "");
}

// Shuts the console down after a "Quit" (save) or a plain request (no
// save), with an earlier archive in place, and checks what was written.
void RunShutdown(bool quit)
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    save.Write("GameVars.txt", "TestArchived \"from before\"\n");
    TestApplication application({});
    GameVarString archived("TestArchived", "static", GameVar::ARCHIVE);
    GameVarString unsafe("TestUnsafe", "fine", GameVar::ARCHIVE);
    GameVarString notArchived("TestNotArchived", "x");
    StartConsole(data, save);
    theConfigFileLoader.ThreadedLoadAfterStartup();
    archived.SetFromString("\"two words\"");
    unsafe.SetFromString("\"say \\\"hi\\\"; Quit\"");
    checks.Equal(unsafe.Get(), "say \"hi\"; Quit", "a text with quotes");

    std::string expected;
    for (GameVar* variable : theGameVarManager->FindGameVarsByPrefix(""))
        if (variable->IsArchived() && variable != &unsafe)
            expected += variable->GetName().GetAsString() + " " + variable->ToString() + "\n";

    LogRecorder log;
    if (quit)
        theCommandSystem->ExecuteCommand("Quit", "");
    else
        application.RequestShutdown(false);
    theSubsystemManager.ShutDownSystems();
    const std::string written = save.Read("GameVars.txt");
    if (!quit) {
        checks.Equal(written, "TestArchived \"from before\"\n", "a shutdown without saving keeps the archive");
        checks.Exit();
    }
    checks.Equal(written, expected, "every archived variable in registration order");
    checks.Contains(written, "TestArchived \"two words\"\n", "a text");
    checks.Contains(written, "DetailLevel 1\n", "the detail level");
    checks.Lacks(written, "TestNotArchived", "a variable that is not archived");
    checks.Lacks(written, "Developer", "the developer switch is not archived");
    checks.Lacks(written, "TestUnsafe", "a value that would read back differently");
    checks.Contains(log.TakeText(), "ERROR: Game variable 'TestUnsafe' was not saved", "the refused value is reported");
    checks.Exit();
}

TEST(GameVarManagerArchive, QuitWritesEveryArchivedVariable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunShutdown(true), testing::ExitedWithCode(0), "");
}

TEST(GameVarManagerArchive, AShutdownWithoutSavingLeavesTheArchive)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunShutdown(false), testing::ExitedWithCode(0), "");
}

// The save folder cannot be made (it would lie inside a plain file).
void RunWithoutUserDataFolder()
{
    Checks checks;
    TempFolder data;
    TempFolder parent;
    parent.Write("file", "not a folder");
    setenv("QUIL_DATA_DIR", data.Path().c_str(), 1);
    setenv("QUIL_SAVE_DIR", (parent.Path() / "file" / "save").c_str(), 1);
    TestApplication application({});
    theSubsystemManager.RequestSubsystems({&theConfigFileLoader});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    theConfigFileLoader.ThreadedLoadAfterStartup();
    LogRecorder log;
    theCommandSystem->ExecuteCommand("Quit", "");
    theSubsystemManager.ShutDownSystems();
    checks.Contains(log.TakeText(), "the game variables were not saved", "the failed save is reported");
    checks.Exit();
}

TEST(GameVarManagerArchive, AnArchiveThatCannotBeOpenedIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutUserDataFolder(), testing::ExitedWithCode(0), "");
}

// Saving before the start-up files have been read back (a "Quit" before the
// loading thread got to them) would replace the player's values with the
// defaults: the files run first.
void RunQuitBeforeTheStartupFiles()
{
    Checks checks;
    TempFolder data;
    TempFolder save;
    data.Write("Default.cfg", "TestFromDefault 2\n");
    save.Write("GameVars.txt", "DetailLevel 0.25\n");
    TestApplication application({});
    GameVarInt fromDefault("TestFromDefault", 1, GameVar::ARCHIVE);
    StartConsole(data, save);
    theCommandSystem->ExecuteCommand("Quit", "");
    theSubsystemManager.ShutDownSystems();
    const std::string written = save.Read("GameVars.txt");
    checks.Contains(written, "DetailLevel 0.25\n", "the archived value is kept");
    checks.Contains(written, "TestFromDefault 2\n", "the default file's value is kept");
    checks.Exit();
}

TEST(GameVarManagerArchive, AQuitBeforeTheArchiveWasReadKeepsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunQuitBeforeTheStartupFiles(), testing::ExitedWithCode(0), "");
}
}
