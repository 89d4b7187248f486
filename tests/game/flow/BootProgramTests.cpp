// The game's boot, run whole: headless, in virtual time, on the default
// data, with a press that ends the start screen.
#include "tests/ProgramRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class BootProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("quil-boot-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "frames");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Frame(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", number);
        return (m_folder / "frames" / name).string();
    }

    std::string ReadLog() const
    {
        std::ifstream file(m_folder / "save" / "Logs" / "application.log");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    fs::path m_folder;
};

// The start screen until the press at 3 s, the splash for 8 s, a second's
// cross-fade into the loading screen, whose fade then shows the title.
TEST_F(BootProgramTest, TheGameBootsThroughItsScreensToTheMenus)
{
    std::ofstream(m_folder / "script.txt") << Boot::Skip("3.0 close\n");
    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" + (m_folder / "save").string() +
        "' QUIL_INPUT_SCRIPT='" + (m_folder / "script.txt").string() + "' QUIL_DUMP_FRAMES='" +
        (m_folder / "frames").string() + ":90,400,717,830' timeout 120 '" QUIL_ZAREL3_PATH "' -Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string log = ReadLog();
    size_t at = 0;
    for (const char* line : {"GameMainState EVENT: 0 OLD: Initial NEW: StartScreens",
                             "GameMainState EVENT: StartScreensShown OLD: StartScreens NEW: "
                             "StartLoadingThreadAndShowSplashScreens",
                             "GameMainState EVENT: SplashScreensShown OLD: StartLoadingThreadAndShowSplashScreens "
                             "NEW: WaitingOnLoadingThread",
                             "GameMainState EVENT: LoadingEnd OLD: WaitingOnLoadingThread NEW: FadingLoadingScreen",
                             "GameMainState EVENT: LoadingScreenFaded OLD: FadingLoadingScreen NEW: Main Running",
                             "GameState EVENT: ApplicationLoadCompleted OLD: Initial NEW: Menus"}) {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        if (found != std::string::npos)
            at = found;
    }
    // The game's loading lines are the log file's alone.
    EXPECT_NE(log.find("Begin Game Threaded Loading..."), std::string::npos);
    EXPECT_EQ(run.output.find("Begin Game Threaded Loading..."), std::string::npos);

    EXPECT_TRUE(GoldenImage::MatchesFile("boot_start_screen", Frame(90)));
    EXPECT_TRUE(GoldenImage::MatchesFile("boot_splash", Frame(400)));
    // The loading screen under the last of the splash's cross-fade, the
    // pusher walking beside the word.
    EXPECT_TRUE(GoldenImage::MatchesFile("boot_loading", Frame(717)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_title", Frame(830)));
}
}
