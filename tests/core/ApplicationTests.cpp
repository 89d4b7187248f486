#include "core/Application.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
// A save folder of its own ("Quit" archives the game variables there),
// shown to the caller before it goes.
ProgramRun RunZarel3(const std::string& arguments,
                     const std::function<void(const std::filesystem::path&)>& inspectSaveFolder = {})
{
    char saveFolder[] = "/tmp/zarel3-app-XXXXXX";
    if (!mkdtemp(saveFolder))
        return {-1, "mkdtemp failed"};
    const ProgramRun run = RunShellCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 ") +
                                           "QUIL_SAVE_DIR='" + saveFolder + "' '" + QUIL_ZAREL3_PATH + "' " + arguments);
    if (inspectSaveFolder)
        inspectSaveFolder(saveFolder);
    std::filesystem::remove_all(saveFolder);
    return run;
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST(Application, QuitOptionStartsEverythingThenShutsDownAndReturnsOne)
{
    const ProgramRun run = RunZarel3("-Quit");
    EXPECT_EQ(run.status, 1) << run.output;

    const size_t started = run.output.find("requested subsystems.");
    const size_t quit = run.output.find("Executing QUIT command...");
    const size_t finished = run.output.find("::: Shutdown : Application (finished)");
    const size_t firstSubsystemShutdown = run.output.find("Shutting down subsystem '");
    ASSERT_NE(started, std::string::npos) << run.output;
    ASSERT_NE(quit, std::string::npos) << run.output;
    ASSERT_NE(finished, std::string::npos) << run.output;
    ASSERT_NE(firstSubsystemShutdown, std::string::npos) << run.output;
    EXPECT_LT(started, quit);
    EXPECT_LT(quit, finished);
    EXPECT_LT(finished, firstSubsystemShutdown);
    EXPECT_EQ(run.output.find("Application Startup complete"), std::string::npos);
}

TEST(Application, BadOptionsAreReportedAndTheRunGoesOn)
{
    const ProgramRun run = RunZarel3("-NoSuchCommand 1 2 -ThrowStd -ThrowQuil -Quit");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("ERROR: Unknown command \"NoSuchCommand\"; type HELP for a list of commands."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Command-line option 'ThrowQuil' failed: Message for QuilException"), std::string::npos);
    EXPECT_NE(run.output.find("Command-line option 'ThrowStd' failed: Message for std::runtime_error"),
              std::string::npos)
        << run.output;
}

TEST(Application, OnlyDeveloperModeWritesTheLogFile)
{
    std::string log;
    RunZarel3("-Developer 1 -Quit", [&](const std::filesystem::path& saves) {
        log = ReadWholeFile(saves / "Logs" / "application.log");
    });
    // The file starts once developer mode is on and the file system is
    // ready, and goes on to the end of the shutdown.
    EXPECT_EQ(log.find("Wii::InitializeHeaps"), std::string::npos) << log;
    EXPECT_NE(log.find("Executing QUIT command...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("::: Shutdown : Application (finished)\n"), std::string::npos) << log;

    bool hasLogFile = true;
    RunZarel3("-Quit", [&](const std::filesystem::path& saves) {
        hasLogFile = std::filesystem::exists(saves / "Logs" / "application.log");
    });
    EXPECT_FALSE(hasLogFile);
}

// The program, run from the given folder, with no folder named by the
// environment.
ProgramRun RunCopyOfZarel3(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(QUIL_ZAREL3_PATH, folder / "zarel3");
    return RunShellCommand(
        "env -u QUIL_DATA_DIR -u QUIL_DISC_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 "
        "QUIL_SAVE_DIR='" + (folder / "saves").string() + "' '" + (folder / "zarel3").string() + "' -Quit");
}

// The program finds the data of the checkout it sits in, wherever that
// checkout has been moved.
TEST(Application, AMovedCheckoutReadsItsOwnData)
{
    char folder[] = "/tmp/zarel3-moved-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::filesystem::path checkout(folder);
    const std::filesystem::path source(QUIL_SOURCE_DIR);
    for (const char* part : {"data", "banner"})
        std::filesystem::copy(source / part, checkout / part, std::filesystem::copy_options::recursive);
    std::ofstream(checkout / "data" / "Default.cfg", std::ios::app) << "\nEcho data of the moved checkout\n";

    const ProgramRun run = RunCopyOfZarel3(checkout / "build" / "release");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("data of the moved checkout"), std::string::npos) << run.output;
    std::filesystem::remove_all(checkout);
}

// A build folder outside any checkout (cmake -B elsewhere), one level or
// two below a folder without data, reads the checkout it was made from.
TEST(Application, AProgramOutsideAnyCheckoutReadsTheCheckoutItWasBuiltFrom)
{
    char folder[] = "/tmp/zarel3-outside-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    for (const std::filesystem::path& build : {std::filesystem::path(folder), std::filesystem::path(folder) / "x"}) {
        const ProgramRun run = RunCopyOfZarel3(build / "build");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output.find("was not found"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Executing QUIT command"), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(folder);
}

TEST(Application, RunFrameAfterShutdownDoesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child: the application and the manager are process-wide.
    EXPECT_EXIT(
        {
            theApplication->RequestShutdown(false);
            theApplication->CheckForShutdownRequest();
            const bool shutDown = theApplication->HasShutDown();
            theApplication->RunFrame();
            std::exit(shutDown && !Application::s_isInitialized ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}
}
