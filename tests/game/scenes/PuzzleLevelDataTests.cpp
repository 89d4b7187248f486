/*
 * Feeds short level texts to PuzzleLevelData and checks both the values it keeps and the errors it
 * logs. Every read goes through the same file path, while one recorder gathers the log across the
 * reads of a test. Taking the log also empties it, so a test takes it once after each group of
 * reads it wants to judge.
 */
#include "game/scenes/PuzzleLevelData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Data;
using Names = std::vector<std::string>;

namespace
{
class PuzzleLevelDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    // The level's name comes from this path, hence the "Sample" the tests expect; a later call
    // overwrites the file but leaves results already returned alone.
    PuzzleLevelData Read(const std::string& text)
    {
        m_data.Write("levels/Sample.lvl", text);
        return PuzzleLevelData(Data("levels/Sample.lvl"));
    }

    LogRecorder m_log;
};

TEST_F(PuzzleLevelDataTest, TrainsAmmoAndTheirFlavours)
{
    const PuzzleLevelData level = Read("Ammo { red blue }\nAmmo { Bomb red }\n"
                                       "Train { TrackSegment A TrackSegmentOffset 30 FlavorList { red Gap } "
                                       "FlavorList { blue } }\n"
                                       "Train { Colour 7 TrackSegment B TrackSegmentOffset -5\n FlavorList { wild } }\n"
                                       "Train { TrackSegment C }\nAllowableTreasureFlavors { Coin }\n");
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetModeName(), std::string("Puzzle"));
    // Repeated Ammo blocks add to one list, which keeps its order and its second red.
    EXPECT_EQ(level.GetAmmo(), (Names{"red", "blue", "Bomb", "red"}));
    ASSERT_EQ(level.GetNumTrains(), 3);
    EXPECT_EQ(level.GetTrainConstructionData(0).m_trackSegment, "A");
    EXPECT_EQ(level.GetTrainConstructionData(0).m_trackSegmentOffset, 30.0f);
    EXPECT_EQ(level.GetTrainConstructionData(0).m_flavorList, (Names{"red", "Gap", "blue"}));
    EXPECT_EQ(level.GetTrainConstructionData(1).m_trackSegment, "B");
    // The refused -5 leaves the offset at zero, and the train is still kept.
    EXPECT_EQ(level.GetTrainConstructionData(1).m_trackSegmentOffset, 0.0f);
    EXPECT_EQ(level.GetTrainConstructionData(2).m_trackSegment, "C");
    // Flavours of ammo and trains together, each once and sorted with capitals first.
    EXPECT_EQ(level.GetAvailableGamePieceFlavors(), (Names{"Bomb", "Gap", "blue", "red", "wild"}));
    EXPECT_EQ(level.GetAvailableTreasureFlavors(), Names{"Coin"});
    // The unknown Colour key inside the train adds no entry.
    EXPECT_EQ(m_log.Take(),
              (std::vector<LogEntry>{
                  {"red", "Error line 4, puzzle train construction defintion, negative TrackSegmentOffset defined"}}));
}

TEST_F(PuzzleLevelDataTest, UnknownKeysGoOnWhileAFailedTreasureListStops)
{
    const PuzzleLevelData level = Read("Sparkles { a }\nGlow 1 2\nTrain { TrackSegment A }\n"
                                       "AllowableTreasureFlavors Coin\nTrain { TrackSegment B }\n");
    EXPECT_EQ(level.GetName(), "Sample");
    // Train A follows the unknown keys and is read; train B comes after the failed list and is
    // not.
    EXPECT_EQ(level.GetNumTrains(), 1);
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{
                                {"red", "Error line 1, reading in puzzle data, unknown key Sparkles."},
                                {"red", "Error line 2, reading in puzzle data, unknown key Glow."},
                                {"red", "Error parsing level data file GameDataPath:/levels/Sample.lvl, allowable "
                                        "treasure flavors block missing beginning '{'."}}));

    // A syntax error in a block empties the name.
    const PuzzleLevelData syntax = Read("Ammo red }\n");
    EXPECT_EQ(syntax.GetName(), "");
    const PuzzleLevelData unended = Read("Ammo { red blue");
    EXPECT_EQ(unended.GetName(), "");
    // Words read before the text ran out are kept.
    EXPECT_EQ(unended.GetAmmo(), (Names{"red", "blue"}));
    EXPECT_EQ(m_log.Take().size(), 2u);
}
} // namespace
