#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class UIProgramTest : public testing::Test
{
protected:
    // environment: further variables, "NAME='value' " each.
    ProgramRun Run(const std::string& script, const std::string& frames, const std::string& options,
                   const std::string& environment = "") const
    {
        return m_run.RunFromTitle(script, frames, options, environment);
    }

    std::string Frame(int number) const { return m_run.FrameFromTitle(number); }

    GameRunFolder m_run{"ui-program"};
};

// Pointer positions are in half picture heights from the centre of the
// 640 x 480 picture, which the playing field's 800 x 600 fills (the UI's wider
// 1067 x 600 area reaching beyond its sides).
TEST_F(UIProgramTest, TheTitleLeadsToTheMainMenuWhoseButtonsAndPadWorkUntilQuit)
{
    const ProgramRun run = Run("2.0 press A\n2.1 release A\n"      // anywhere on the title
                               "4.0 key press 66\n4.1 key release 66\n" // F1
                               "5.0 pointer 0 0.374\n"                   // over Credits
                               "6.0 press A\n6.1 release A\n"
                               "8.0 key press 66\n8.1 key release 66\n"
                               "8.4 pointer off\n8.5 key press 14\n8.6 key release 14\n" // Esc
                               "10.0 press Plus\n10.1 release Plus\n10.5 press Minus\n10.6 release Minus\n"
                               "11.0 press Down\n11.1 release Down\n11.5 press Down\n11.6 release Down\n"
                               "12.0 press Up\n12.1 release Up\n"
                               "13.0 pointer 0 0.561\n13.5 press A\n13.6 release A\n" // Quit
                               "30.0 close\n",
                               "110,290,310,690,720,900", "-bind F1 ShowScreenStack");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t menu = run.output.find(">>>MainMenu");
    const size_t credits = run.output.find(">>>Credits");
    ASSERT_NE(menu, std::string::npos) << run.output;
    ASSERT_NE(credits, std::string::npos) << run.output;
    EXPECT_LT(menu, credits);
    // Quit ended the run long before the script's close.
    EXPECT_FALSE(std::filesystem::exists(Frame(900)));

    EXPECT_TRUE(GoldenImage::MatchesFile("ui_title", Frame(110)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_main_menu", Frame(290)));
    // The pointer over Credits lights it: its box, in picture pixels,
    // changes; the focus walk moves the marker.
    int width = 0, height = 0;
    const std::vector<uint8_t> before = GoldenImage::ReadRgb(Frame(290), width, height);
    const std::vector<uint8_t> over = GoldenImage::ReadRgb(Frame(310), width, height);
    ASSERT_EQ(before.size(), over.size());
    ASSERT_EQ(width, 640);
    size_t changedInsideButton = 0;
    for (int y = 300; y < 328; ++y)
        for (int x = 230; x < 300; ++x)
            changedInsideButton += before[(y * width + x) * 3] != over[(y * width + x) * 3];
    EXPECT_GT(changedInsideButton, 100u);
    const std::vector<uint8_t> walked = GoldenImage::ReadRgb(Frame(690), width, height);
    const std::vector<uint8_t> walkedTwice = GoldenImage::ReadRgb(Frame(720), width, height);
    EXPECT_NE(walked, walkedTwice);
}

// A tap (press and release in one frame) on a button that has not the
// focus moves the focus marker and opens the button at once.
TEST_F(UIProgramTest, ATapWhosePressAndReleaseShareAFrameOpensTheButton)
{
    const ProgramRun run = Run("2.0 press A\n2.1 release A\n" // anywhere on the title
                               "5.0 pointer 0 0.374\n"         // over Credits
                               "6.0 press A\n6.0 release A\n"
                               "8.0 key press 66\n8.1 key release 66\n" // F1
                               "9.0 close\n",
                               "", "-bind F1 ShowScreenStack");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(">>>Credits"), std::string::npos) << run.output;
}

// A script's pointer move and click on one time reach the game in one poll:
// the click presses the button the pointer moved onto, not the one it left
// (Adventure's centre is at -0.4125 from the picture's middle, Free Play's
// at 0).
TEST_F(UIProgramTest, AMoveAndAClickInOneFramePressTheButtonMovedOnto)
{
    const struct
    {
        const char* from;
        const char* onto;
        const char* opened;
        const char* left;
    } cases[] = {
        {"-0.4125", "0", ">>>FreeplayLevelSelect", ">>>Pyramid"},
        {"0", "-0.4125", ">>>Pyramid", ">>>FreeplayLevelSelect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        const ProgramRun run = Run(std::string("2.0 press A\n2.1 release A\n") + // anywhere on the title
                                       "5.0 pointer 0 " + c.from + "\n" +
                                       "6.0 pointer 0 " + c.onto + "\n6.0 press A\n6.0 release A\n" +
                                       "9.0 key press 66\n9.1 key release 66\n" // F1
                                       "10.0 close\n",
                                   "", "-bind F1 ShowScreenStack");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.opened), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(c.left), std::string::npos) << run.output;
    }
}

// Escape leaves free play's and the puzzles' level selects for the main
// menu, dropping their campaigns; free play entered again still takes a
// level, and asks for its difficulty.
TEST_F(UIProgramTest, EscapeLeavesTheLevelSelectsForTheMainMenu)
{
    const ProgramRun run = Run("2.0 press A\n2.1 release A\n"                     // the title
                               "4.0 pointer 0 0\n4.5 press A\n4.6 release A\n"     // Free Play
                               "6.0 pointer off\n6.5 key press 14\n6.6 key release 14\n"
                               "8.0 pointer 0 -0.207\n8.5 press A\n8.6 release A\n" // Puzzles
                               "10.0 pointer off\n10.5 key press 14\n10.6 key release 14\n"
                               "12.0 pointer 0 0\n12.5 press A\n12.6 release A\n"  // Free Play
                               "14.0 pointer -0.496 -0.017\n14.5 press A\n14.6 release A\n" // its first level
                               "16.0 close\n",
                               "", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = m_run.Log();
    EXPECT_EQ(PushedScreens(log), "MainMenuIntro MainMenu FreeplayLevelSelect MainMenu PuzzleLevelSelect MainMenu "
                                  "FreeplayLevelSelect difficultyFreeplay ")
        << log;
    EXPECT_EQ(log.find("No game campaign"), std::string::npos) << log;
}

// The first start makes four profiles; the menu's small button opens their
// screen over the menu with the list filled, Player1 shown and New and
// Delete disabled (four profiles), and Back leaves it. A click on a name
// chooses it and leaves the list's frame as it was.
TEST_F(UIProgramTest, TheProfilesButtonShowsTheFourFirstProfiles)
{
    const ProgramRun run = Run("3.0 press A\n3.1 release A\n" // anywhere on the title
                               "5.0 pointer -0.217 0.844\n"        // over Profiles
                               "6.0 press A\n6.1 release A\n"
                               "7.0 pointer 0 -0.241\n" // Player3
                               "7.5 press A\n7.6 release A\n"
                               "8.0 key press 66\n8.1 key release 66\n" // F1
                               "8.5 key press 14\n8.6 key release 14\n" // Esc
                               "10.0 key press 66\n10.1 key release 66\n"
                               "11.0 close\n",
                               "440,490", "-bind F1 ShowScreenStack");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t profiles = run.output.find(">>>Profiles");
    ASSERT_NE(profiles, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(">>>Profiles", profiles + 1), std::string::npos) << run.output;
    // Outside the list's rows (where the pointer stays) nothing changes when
    // a name is chosen: the heading, the frame and the buttons stay.
    int width = 0, height = 0;
    const std::vector<uint8_t> before = GoldenImage::ReadRgb(Frame(440), width, height);
    const std::vector<uint8_t> chosen = GoldenImage::ReadRgb(Frame(490), width, height);
    ASSERT_EQ(before.size(), chosen.size());
    size_t changedOutsideRows = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inRows = x >= 195 && x < 445 && y >= 131 && y < 337;
            if (!inRows)
                changedOutsideRows += before[(y * width + x) * 3] != chosen[(y * width + x) * 3];
        }
    EXPECT_EQ(changedOutsideRows, 0u);
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_profiles", Frame(490)));
}

// Walked down from Adventure past Quit, the focus reaches the row under
// the panel at Profiles: the marker stands at its left, clear of it and of
// Statistics.
TEST_F(UIProgramTest, ThePadWalksTheFocusMarkerToTheProfilesButton)
{
    std::string script = "2.0 press A\n2.1 release A\n";
    for (int press = 0; press < 6; ++press) {
        const double at = 5.0 + 0.5 * press;
        script += std::to_string(at) + " press Down\n" + std::to_string(at + 0.1) + " release Down\n";
    }
    const ProgramRun run = Run(script + "8.5 key press 66\n8.6 key release 66\n9.0 close\n", "460",
                               "-bind F1 ShowScreenStack");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_main_menu_profiles_focus", Frame(460)));
}

TEST_F(UIProgramTest, TheStyleGalleryOpenedFromTheConsoleShowsEveryLook)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n" // the developer console
                               "3.2 text GotoScreen StyleGallery\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "4.0 pointer -0.529 -0.229\n" // over the second button
                               "6.0 close\n",
                               "300", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("unkown"), std::string::npos) << run.output;
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_style_gallery", Frame(300)));
}
}

namespace
{
TEST_F(UIProgramTest, TheInputBoxTakesTypedTextAndBackWithABlinkingCursor)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n" // the developer console
                               "3.2 text PushDialog InputBox\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "4.0 text hello\n"
                               "4.3 key press 27\n4.35 key release 27\n" // Back
                               "6.0 close\n",
                               "300", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_input_box", Frame(300)));
}
}

namespace
{
// The root mean square of the captured samples from one second to another.
double CapturedLevel(const std::string& path, double from, double to)
{
    std::ifstream file(path, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t first = 44 + static_cast<size_t>(from * 48000) * 4;
    const size_t last = 44 + static_cast<size_t>(to * 48000) * 4;
    if (wav.size() < last)
        return -1.0;
    double sum = 0.0;
    for (size_t at = first; at < last; at += 2) {
        const int16_t sample = static_cast<int16_t>(static_cast<unsigned char>(wav[at]) |
                                                    (static_cast<unsigned char>(wav[at + 1]) << 8));
        sum += double(sample) * sample;
    }
    return std::sqrt(sum / ((last - first) / 2));
}

// A at the middle of the music slider's track halves the music.
TEST_F(UIProgramTest, TheOptionsMusicSliderSetsTheMusicLevel)
{
    const std::string menuToOptions = "2.0 press A\n2.1 release A\n"
                                      "4.0 pointer 0 0.211\n4.5 press A\n4.6 release A\n"; // Options
    const std::string capture = (m_run.Path() / "capture.wav").string();
    const std::string options = "-bind F1 ShowScreenStack";
    const std::string environment = "QUIL_AUDIO_CAPTURE='" + capture + "' ";
    const ProgramRun untouched = Run(menuToOptions + "10.0 close\n", "", options, environment);
    ASSERT_EQ(untouched.status, 0) << untouched.output;
    const double full = CapturedLevel(capture, 8.0 + Boot::SECONDS, 9.5 + Boot::SECONDS);
    const ProgramRun run = Run(menuToOptions + "7.0 pointer -0.031 -0.12\n7.5 press A\n7.6 release A\n" // music
                                               "7.8 key press 66\n7.9 key release 66\n10.0 close\n",
                               "", options, environment);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(">>>Options"), std::string::npos) << run.output;
    const double halved = CapturedLevel(capture, 8.0 + Boot::SECONDS, 9.5 + Boot::SECONDS);
    ASSERT_GT(full, 100.0);
    EXPECT_NEAR(halved / full, 0.5, 0.05);
}
}

namespace
{
TEST_F(UIProgramTest, TheCreditsRollUpAndReturnToTheMenuByThemselves)
{
    const ProgramRun run = Run("2.0 press A\n2.1 release A\n"
                               "4.0 pointer 0 0.374\n4.5 press A\n4.6 release A\n" // Credits
                               "4.8 pointer off\n"
                               "6.0 key press 66\n6.1 key release 66\n"
                               "24.0 key press 66\n24.1 key release 66\n"
                               "25.0 close\n",
                               "540", "-bind F1 ShowScreenStack");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t credits = run.output.find(">>>Credits");
    ASSERT_NE(credits, std::string::npos) << run.output;
    EXPECT_NE(run.output.find(">>>MainMenu", credits), std::string::npos) << run.output;
    // Four seconds in, the game's name has rolled up into the panel.
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_credits", Frame(540)));
}

// Yellow text pixels where the debug overlay writes its lines, right of
// x 580 in the UI's area, above the title's button row.
int OverlayPixels(const std::string& png)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = GoldenImage::ReadRgb(png, width, height);
    int count = 0;
    for (int y = 320; y < 400 && y < height; ++y) {
        for (int x = 440; x < width; ++x) {
            const uint8_t* pixel = &rgb[(size_t(y) * width + x) * 3];
            if (pixel[0] > 220 && pixel[1] > 220 && pixel[2] < 60)
                ++count;
        }
    }
    return count;
}

TEST_F(UIProgramTest, InDeveloperModeUShowsTheDebugOverlayAndASecondURemovesIt)
{
    const ProgramRun run = Run("2.0 key press 35\n2.1 key release 35\n3.0 key press 35\n3.1 key release 35\n"
                               "4.0 close\n",
                               "100,160,220", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Registration error"), std::string::npos) << run.output;
    EXPECT_EQ(OverlayPixels(Frame(100)), 0);
    EXPECT_GT(OverlayPixels(Frame(160)), 100);
    EXPECT_EQ(OverlayPixels(Frame(220)), 0);
}
}

namespace
{
// From the title to the Options screen, the pointer then taken away.
const std::string MENU_TO_OPTIONS = "1.0 press A\n1.1 release A\n"
                                    "3.0 pointer 0 0.208\n3.5 press A\n3.6 release A\n" // Options
                                    "5.0 pointer off\n";

// The rows at the top of a dumped frame that are black across their middle
// (the pointer, when off the picture, rests in a corner).
int BlackRowsAtTop(const std::string& png)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = GoldenImage::ReadRgb(png, width, height);
    int rows = 0;
    for (; rows < height; ++rows)
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            const uint8_t* pixel = &rgb[(size_t(rows) * width + x) * 3];
            if (pixel[0] > 8 || pixel[1] > 8 || pixel[2] > 8)
                return rows;
        }
    return rows;
}

// The playing field fills the picture at first; the picture size's "-"
// shrinks it at once, Confirm keeps it, and the next start shows it so.
TEST_F(UIProgramTest, TheOptionsPictureSizeShrinksTheFieldAtOnceAndIsKeptAfterARestart)
{
    const ProgramRun run = Run(MENU_TO_OPTIONS + "6.0 pointer -0.231 0.433\n6.5 press A\n6.6 release A\n" // -
                                                 "7.0 pointer off\n"
                                                 "8.0 pointer -0.4475 0.767\n8.5 press A\n8.6 release A\n" // Confirm
                                                 "9.0 pointer off\n12.0 close\n",
                               "330,450,630", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(BlackRowsAtTop(Frame(330)), 0);
    const int shrunk = BlackRowsAtTop(Frame(450));
    EXPECT_GT(shrunk, 0);
    EXPECT_EQ(BlackRowsAtTop(Frame(630)), shrunk); // the main menu, after Confirm

    const ProgramRun again = Run("2.0 close\n", "60", "-Developer 1");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(BlackRowsAtTop(Frame(60)), shrunk);
}

// Revert and Escape bring the picture size back with the other settings,
// and a later Confirm keeps the size in force (after three "-" the Revert
// button has moved in with the picture).
TEST_F(UIProgramTest, RevertAndEscapeBringThePictureSizeBackAndConfirmThenKeepsIt)
{
    const std::string smaller = "pointer -0.231 0.433\n";
    const std::string threeTimes = "6.0 " + smaller + "6.2 press A\n6.3 release A\n6.6 press A\n6.7 release A\n"
                                   "7.0 press A\n7.1 release A\n7.5 pointer off\n";
    const std::string toOptions = "pointer 0 0.208\n";
    const ProgramRun run = Run(MENU_TO_OPTIONS + threeTimes + "8.0 key press 14\n8.1 key release 14\n" // Escape
                                   "10.0 " + toOptions + "10.5 press A\n10.6 release A\n11.0 pointer off\n" +
                                   MoveScriptTimes(threeTimes, 6.0) + // Revert:
                                   "14.0 pointer 0.425 0.725\n14.5 press A\n14.6 release A\n15.0 pointer off\n"
                                   "16.0 " + toOptions + "16.5 press A\n16.6 release A\n17.0 pointer off\n"
                                   "18.0 pointer -0.4475 0.767\n18.5 press A\n18.6 release A\n" // Confirm
                                   "19.0 pointer off\n21.0 close\n",
                               "460,580,820,1000,1240", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_GT(BlackRowsAtTop(Frame(460)), 0) << "shrunk";
    EXPECT_EQ(BlackRowsAtTop(Frame(580)), 0) << "after Escape";
    EXPECT_GT(BlackRowsAtTop(Frame(820)), 0) << "shrunk again";
    EXPECT_EQ(BlackRowsAtTop(Frame(1000)), 0) << "after Revert";
    EXPECT_EQ(BlackRowsAtTop(Frame(1240)), 0) << "after Confirm";

    const ProgramRun again = Run("2.0 close\n", "60", "-Developer 1");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(BlackRowsAtTop(Frame(60)), 0);
}

// F11 makes the window full screen and the display pair shows it; the
// frame is the Options screen's golden picture.
TEST_F(UIProgramTest, F11SwitchesTheWindowAndTheOptionsDisplayPairFollowsIt)
{
    const ProgramRun run = Run(MENU_TO_OPTIONS + "5.5 key press 76\n5.55 key release 76\n8.0 close\n", "320,360",
                               "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(ReadWholeFile(Frame(320)), ReadWholeFile(Frame(360)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_options_full_screen", Frame(360)));
}
}
