/*
 * Writes level files as text, reads them into RadirazeRorIdurLevelData and compares both the
 * values and the log. The first test covers a file without errors, with repeated blocks, mixed
 * case and values left out. The second puts several errors into one file and checks that reading
 * carries on after each. The ball sets loaded by PieceTest have to be in place before a level is
 * read, because its flavour names are checked against the current set.
 */
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/trains/PieceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using Names = std::vector<std::string>;

namespace
{
// The path as the reader prints it in its messages. It must name the same file that Read writes.
const std::string FILE_NAME = "GameDataPath:/levels/Sample.lvl";

// Colour and text are compared exactly, so the expected messages below have to match letter for
// letter, including the spelling "unkown".
LogEntry Red(const std::string& text) { return {"red", text}; }

// Levels read against the test ball set "normal" (red, blue, WILD).
class RadirazeRorIdurLevelDataTest : public PieceTestSupport::PieceTest
{
protected:
    // The file is written first because the constructor does the reading. Each call overwrites the
    // same file, while the returned level holds its own values.
    RadirazeRorIdurLevelData Read(const std::string& text)
    {
        m_data.Write("levels/Sample.lvl", text);
        return RadirazeRorIdurLevelData(QuilPath("GameDataPath", "levels/Sample.lvl"));
    }

    // Created with the fixture object, before SetUp runs, so an empty log in a test also means
    // that loading the ball sets reported nothing.
    LogRecorder m_log;
};

TEST_F(RadirazeRorIdurLevelDataTest, AWholeFile)
{
    // Blocks given twice are joined in file order, neither replaced nor freed of duplicates: {
    // Bomb } and { Slow Bomb } give Bomb, Slow, Bomb.
    const RadirazeRorIdurLevelData level =
        Read("MapPath maps/geb\n"
             "AvailableGamePieceFlavors { blue }\nAvailableGamePieceFlavors { RED blue red }\n"
             "AllowablePowerups { Bomb }\nAllowablePowerups { Slow Bomb }\nAllowableTreasureFlavors { Coin }\n"
             "WinTrain { TrackSection Loop Speed 40 Flavors { wild blue } }\n"
             "TrainTrack { TrackSection A Speed 80 NumSpheresToSpawnWith 12 ColorSpawnStreak 1.5 "
             "LengthWhenNextTrainSpawns 300 }\n"
             "TrainTrack { trackSECTION B }\nTrainTrack { TrackSection C }\n");
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetModeName(), std::string("RadirazeRorIdur"));
    // The file gives no BonusTime, so this is the default.
    EXPECT_EQ(level.GetBonusTime(), 60);
    EXPECT_EQ(level.GetGamePieceFlavors(), (Names{"RED", "blue", "red"}));
    // Wild is added at the end of this list although the file does not name it; the plain list
    // above stays as written. RED and red both remain, each in its own spelling.
    EXPECT_EQ(level.GetAvailableGamePieceFlavors(), (Names{"RED", "blue", "red", "wild"}));
    EXPECT_EQ(level.GetAvailablePowerups(), (Names{"Bomb", "Slow", "Bomb"}));
    EXPECT_EQ(level.GetAvailableTreasureFlavors(), Names{"Coin"});
    EXPECT_EQ(level.GetWinTrain().m_trackSection, "Loop");
    EXPECT_EQ(level.GetWinTrain().m_speed, 40.0f);
    EXPECT_EQ(level.GetWinTrain().m_flavors, (Names{"wild", "blue"}));
    ASSERT_EQ(level.GetTrainTracks().size(), 3u);
    const RadirazeRorIdurLevelData::TrainTravelTrack& first = level.GetTrainTracks()[0];
    EXPECT_EQ(first.m_trackSection, "A");
    EXPECT_EQ(first.m_speed, 80.0f);
    EXPECT_EQ(first.m_numSpheresToSpawnWith, 12);
    EXPECT_EQ(first.m_colorSpawnStreak, 1.5f);
    EXPECT_EQ(first.m_lengthWhenNextTrainSpawns, 300.0f);
    // The key was written as trackSECTION, so keys are matched without regard to case. Values that
    // the block leaves out stay at zero, as the ball count below shows.
    EXPECT_EQ(level.GetTrainTracks()[1].m_trackSection, "B");
    EXPECT_EQ(level.GetTrainTracks()[1].m_numSpheresToSpawnWith, 0);
    EXPECT_EQ(level.GetTrainTracks()[2].m_trackSection, "C");
}

TEST_F(RadirazeRorIdurLevelDataTest, ErrorsAreReportedAndTheReadGoesOn)
{
    // The errors sit on separate lines so that the reported numbers can be told apart: Sparkles on
    // 1, purple on 4, Colour on 5, Glow on 7. An unknown key is skipped together with its value or
    // its whole block, so a, b, 3 and 1 cause no reports of their own.
    const RadirazeRorIdurLevelData level =
        Read("Sparkles { a b }\nBonusTime 90\n"
             "AvailableGamePieceFlavors { red\n purple }\n"
             "TrainTrack { TrackSection A Colour 3\n NumSpheresToSpawnWith 5 }\n"
             "WinTrain { Glow 1\n TrackSection W }\n"
             "AllowablePowerups Bomb\n");
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetBonusTime(), 90);
    // The unknown purple is dropped, but the rest of its list is kept.
    EXPECT_EQ(level.GetGamePieceFlavors(), Names{"red"});
    ASSERT_EQ(level.GetTrainTracks().size(), 1u);
    // This value comes after the unknown key Colour in the same block, so it shows that the block
    // was read to its end.
    EXPECT_EQ(level.GetTrainTracks()[0].m_numSpheresToSpawnWith, 5);
    EXPECT_EQ(level.GetWinTrain().m_trackSection, "W");
    EXPECT_TRUE(level.GetPathToMapFolder().IsEmpty());
    // The order is that of the reading. The absent MapPath comes last and without a line, as it
    // can be known only once the file has ended.
    EXPECT_EQ(m_log.Take(),
              (std::vector<LogEntry>{
                  Red("Error " + FILE_NAME + " line 1, unkown key Sparkles."),
                  Red("Error " + FILE_NAME +
                      " line 4, reading in available game piece flavors, no flavor found named purple."),
                  Red("Error " + FILE_NAME + " line 5, unkown key Colour."),
                  Red("Error " + FILE_NAME + " line 7, unkown key Glow."),
                  Red("Error parsing level data file " + FILE_NAME +
                      ", available powerups block missing beginning '{'."),
                  // The list's first word is taken as the next key.
                  Red("Error " + FILE_NAME + " line 9, unkown key Bomb."),
                  Red("Error " + FILE_NAME + ", no 'MapPath' found."),
              }));
}
} // namespace
