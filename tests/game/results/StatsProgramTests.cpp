#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;


void PutBig32(std::string& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

class StatsProgramTest : public testing::Test
{
protected:
    ProgramRun Run(const std::string& script, const std::string& frames, const std::string& options = "") const
    {
        return m_run.RunFromTitle(script, frames, options);
    }

    GameRunFolder m_run{"stats"};
};

// A first run makes the profiles; the statistics of Player1, the selected
// one, are then given figures. The main menu's row under its panel opens
// the statistics, which show them formatted, and, back in the menu, the
// treasure room.
TEST_F(StatsProgramTest, TheMenusOpenTheStatisticsWithTheProfilesFiguresAndTheTreasureRoom)
{
    const ProgramRun first = Run("10 close\n", "");
    ASSERT_EQ(first.status, 0) << first.output;
    const fs::path profile = m_run.Save() / "Profiles" / "Player1.prf";
    std::string bytes = ReadWholeFile(profile);
    const std::string globals = std::string("\0\0\0\x0ANOSAVEGAME\0\0\0\x0F", 18);
    const std::size_t at = bytes.find(globals);
    ASSERT_NE(at, std::string::npos);
    const std::size_t values = at + globals.size();
    PutBig32(bytes, values + 2 * 4, 1234567); // total score
    PutBig32(bytes, values + 3 * 4, 3725);    // seconds played
    PutBig32(bytes, values + 9 * 4, 3);       // shots
    PutBig32(bytes, values + 10 * 4, 1);      // misses
    std::ofstream(profile, std::ios::binary) << bytes;

    const ProgramRun run = Run("3.0 press A\n3.1 release A\n" // anywhere on the title
                               "5.0 pointer -0.867 0.844\n"   // Statistics, under the panel
                               "6.0 press A\n6.1 release A\n"
                               "9.0 key press 14\n9.1 key release 14\n" // Esc: the menu again
                               "11.0 pointer 0.921 0.844\n"    // Treasures
                               "12.0 press A\n12.1 release A\n"
                               "15.0 close\n",
                               "480,840", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(m_run.Log(), {"UIListener 'Statistics' executing action 'enter'", "GameUI: pushing screen Stats1",
                                "GameUI: popping screen Stats1", "UIListener 'Treasures' executing action 'enter'",
                                "GameUI: pushing screen TreasureRoom"});
    EXPECT_TRUE(GoldenImage::MatchesFile("stats_screen", m_run.FrameFromTitle(480)));
    EXPECT_TRUE(GoldenImage::MatchesFile("treasure_room", m_run.FrameFromTitle(840)));
}
}

namespace
{
// A dialog of a frame (the box from left, top to right, bottom), without
// the level around it.
::testing::AssertionResult DialogMatches(const std::string& name, const std::string& path, int left = 90,
                                         int top = 50, int right = 550, int bottom = 430)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = GoldenImage::ReadRgb(path, width, height);
    if (rgb.empty())
        return ::testing::AssertionFailure() << "cannot read " << path;
    std::vector<uint8_t> dialog;
    for (int y = top; y < bottom && y < height; ++y)
        dialog.insert(dialog.end(), rgb.begin() + (y * width + left) * 3, rgb.begin() + (y * width + right) * 3);
    return GoldenImage::Matches(name, dialog, right - left, bottom - top);
}

// The smallest level, won with its one shot: the end-of-level dialog
// fades in with the level score at 0, its data starts the level tally as
// the fade ends and the total tally half a second later, and both count up
// for half a second. The console loads a level into the adventure, so the
// dialog is the adventure's Classic one, laid out as the free-play one.
TEST_F(StatsProgramTest, AOneShotWinShowsTheTallyCountingUp)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n" // the developer console
                               "3.2 text Load OneShot Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.482\n" // OK on the how-to-play screen
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n" // and on the mirror's help
                               "17.0 pointer -0.184 0.241\n"        // under the train's way
                               "23.9 press A\n24.0 release A\n"
                               "32.0 close\n",
                               "1785,1843", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = m_run.Log();
    const std::size_t burst = log.find("Playing effect \"ball_burst_red\"");
    const std::size_t pushed = log.find("GameUI: pushing screen EndOfLevelAdventureClassic");
    EXPECT_NE(burst, std::string::npos) << log;
    EXPECT_NE(pushed, std::string::npos) << log;
    EXPECT_LT(burst, pushed);
    EXPECT_TRUE(DialogMatches("tally_started", m_run.FrameFromTitle(1785)));
    EXPECT_TRUE(DialogMatches("tally_done", m_run.FrameFromTitle(1843)));
}

// The end of a stage asked for from the console in the middle of a level:
// the end-of-stage screen comes over the HUD and, no jar of the stage
// having been caught, shows a broken jar in each niche, one after another;
// they collapse in turn, and a few seconds later the game moves on to the
// next level.
TEST_F(StatsProgramTest, TheEndOfAStageShowsTheMissedJarsThenMovesOn)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n"
                               "3.2 text Load OneShot Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.482\n"
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n"
                               "20.0 key press 13\n20.05 key release 13\n"
                               "20.2 text event BeginEndOfStage\n"
                               "20.4 key press 41\n20.45 key release 41\n"
                               "20.6 key press 13\n20.65 key release 13\n"
                               "28.0 close\n",
                               "1320", "-Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = m_run.Log();
    const std::size_t asked = log.find("> event BeginEndOfStage");
    const std::size_t shown = log.find("GameUI: pushing screen EndOfStageCanopicJars");
    const std::size_t next = log.find("GameState EVENT: NextLevelRequested");
    ASSERT_NE(asked, std::string::npos) << log;
    EXPECT_NE(shown, std::string::npos) << log;
    EXPECT_NE(next, std::string::npos) << log;
    EXPECT_LT(asked, shown);
    EXPECT_LT(shown, next);
    EXPECT_TRUE(DialogMatches("end_of_stage_missed_jars",
                              m_run.FrameFromTitle(1320),
                              160, 140, 480, 340));
}
}
