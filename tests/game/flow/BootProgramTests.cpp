// The game's boot, run whole: headless, in virtual time, on the default
// data, with a press that ends the start screen.
#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// The start screen until the press at 3 s, the splash for 8 s, a second's
// cross-fade into the loading screen, whose fade then shows the title.
TEST(BootProgramTest, TheGameBootsThroughItsScreensToTheMenus)
{
    const GameRunFolder boot("boot");
    std::ofstream(boot.Path() / "script.txt") << Boot::Skip("3.0 close\n");
    const ProgramRun run = boot.Run((boot.Path() / "script.txt").string(), "90,400,717,830");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string log = boot.Log();
    ExpectInOrder(log, {"GameMainState EVENT: 0 OLD: Initial NEW: StartScreens",
                        "GameMainState EVENT: StartScreensShown OLD: StartScreens NEW: "
                        "StartLoadingThreadAndShowSplashScreens",
                        "GameMainState EVENT: SplashScreensShown OLD: StartLoadingThreadAndShowSplashScreens "
                        "NEW: WaitingOnLoadingThread",
                        "GameMainState EVENT: LoadingEnd OLD: WaitingOnLoadingThread NEW: FadingLoadingScreen",
                        "GameMainState EVENT: LoadingScreenFaded OLD: FadingLoadingScreen NEW: Main Running",
                        "GameState EVENT: ApplicationLoadCompleted OLD: Initial NEW: Menus"});
    // The game's loading lines are the log file's alone.
    EXPECT_NE(log.find("Begin Game Threaded Loading..."), std::string::npos);
    EXPECT_EQ(run.output.find("Begin Game Threaded Loading..."), std::string::npos);

    EXPECT_TRUE(GoldenImage::MatchesFile("boot_start_screen", boot.Frame(90)));
    EXPECT_TRUE(GoldenImage::MatchesFile("boot_splash", boot.Frame(400)));
    // The loading screen under the last of the splash's cross-fade, the
    // pusher walking beside the word.
    EXPECT_TRUE(GoldenImage::MatchesFile("boot_loading", boot.Frame(717)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_title", boot.Frame(830)));
}
}
