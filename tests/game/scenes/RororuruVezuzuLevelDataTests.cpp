/*
 * Builds RororuruVezuzuLevelData objects from small texts and compares their getters and the
 * logged messages with what the text should give. Read writes the text to one file in the data
 * folder and parses it at once. The log recorder lives as long as the test, and Take empties it,
 * so each check covers the messages since the check before.
 */
#include "game/flow/GameDifficulty.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Data;

namespace
{
using RovzNames = std::vector<std::string>;
// The path as the parser's messages print it, with the GameDataPath prefix that the path given to
// Write does not have.
const std::string ROVZ_FILE_NAME = "GameDataPath:/levels/Sample.lvl";

class RororuruVezuzuLevelDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    RororuruVezuzuLevelData Read(const std::string& text)
    {
        // The same file is written over on each call, so one test can go through several texts;
        // the level returned holds what was in the file at that moment.
        m_data.Write("levels/Sample.lvl", text);
        return RororuruVezuzuLevelData(Data("levels/Sample.lvl"));
    }

    LogRecorder m_log;
};

TEST_F(RororuruVezuzuLevelDataTest, TheLengthAloneReads)
{
    // Keys are matched without regard to case. A file with one key is complete: what it leaves out
    // reads as zero or as an empty list, without a message.
    for (const char* key : {"LevelLengthSeconds", "levelLengthSeconds", "LEVELLENGTHSECONDS"}) {
        const RororuruVezuzuLevelData level = Read(std::string(key) + " 90\n");
        EXPECT_EQ(level.GetName(), "Sample") << key;
        EXPECT_EQ(level.GetModeName(), std::string("RororuruVezuzu"));
        EXPECT_EQ(level.GetLevelLengthSeconds(), 90.0f) << key;
        EXPECT_EQ(level.GetMaxAllowedTrains(), 0);
        EXPECT_EQ(level.GetShortestSpawnInterval(), 0.0);
        EXPECT_EQ(level.GetAvailableGamePieceFlavors(), RovzNames{});
        EXPECT_EQ(level.GetAvailableTreasureFlavors(), RovzNames{});
    }
    // One check after the loop covers all three reads.
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
}

TEST_F(RororuruVezuzuLevelDataTest, AWholeFileAndTheTrainsItBuilds)
{
    // Any whitespace separates keys and values, so several pairs share a line here and one list is
    // split over two. A number given twice keeps its last value: 60, then 75.5, reads as 75.5.
    const RororuruVezuzuLevelData level = Read("MapPath maps/geb\nLevelLengthSeconds 60 LevelLengthSeconds 75.5\n"
                                               "MinSpeedScale 0.8 MaxSpeedScale 1.4\nMinDesiredTrains 2 "
                                               "IdealNumberOfTrains 4 MaxAllowedTrains 6\n"
                                               "ShortestSpawnInterval 1.5 LongestSpawnInterval 4 BuildUpSpawnInterval "
                                               "0.5\n"
                                               "AllowableGamePieceFlavors { easy { Red Blue } HARD { Blue Green } }\n"
                                               "AllowableTreasureFlavors { Coin } AllowableTreasureFlavors { Gem Coin "
                                               "}\n");
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetPathToMapFolder(), QuilPath("GameDataPath", "maps/geb"));
    EXPECT_EQ(level.GetLevelLengthSeconds(), 75.5f);
    EXPECT_EQ(level.GetMinDesiredTrains(), 2);
    EXPECT_EQ(level.GetIdealNumberOfTrains(), 4);
    EXPECT_EQ(level.GetMaxAllowedTrains(), 6);
    EXPECT_EQ(level.GetShortestSpawnInterval(), 1.5);
    EXPECT_EQ(level.GetLongestSpawnInterval(), 4.0);
    EXPECT_EQ(level.GetBuildUpSpawnInterval(), 0.5);
    // Piece flavors are the union over the difficulties, sorted and without repeats: Red Blue and
    // Blue Green give Blue, Green, Red. Treasure flavors are appended block after block instead,
    // so Coin stands in the list twice.
    EXPECT_EQ(level.GetAvailableGamePieceFlavors(), (RovzNames{"Blue", "Green", "Red"}));
    EXPECT_EQ(level.GetAvailableTreasureFlavors(), (RovzNames{"Coin", "Gem", "Coin"}));

    const RororuruVezuzuLevelData::TrainConstructionData hard =
        level.GetTrainConstructionData(GameDifficulty(GameDifficulty::HARD));
    EXPECT_FLOAT_EQ(hard.m_minSpeedScale, 0.8f);
    EXPECT_FLOAT_EQ(hard.m_maxSpeedScale, 1.4f);
    EXPECT_EQ(hard.m_flavors, (RovzNames{"Blue", "Green"}));
    EXPECT_EQ(hard.m_startSection, nullptr);
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});

    // Loading accepted a file without a Medium block; the message comes only when that difficulty
    // is asked for. The flavors are then empty, but the speed scales are still filled in.
    const RororuruVezuzuLevelData::TrainConstructionData medium =
        level.GetTrainConstructionData(GameDifficulty(GameDifficulty::MEDIUM));
    EXPECT_EQ(medium.m_flavors, RovzNames{});
    EXPECT_FLOAT_EQ(medium.m_maxSpeedScale, 1.4f);
    const LogEntry missing{"red", "Difficulty data for difficulty Medium not found for level Sample"};
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{missing});
}

TEST_F(RororuruVezuzuLevelDataTest, AFailedBlockEndsTheFileWhileUnknownKeysAreSkipped)
{
    const std::string prefix = "Error parsing level data file " + ROVZ_FILE_NAME + ", ";
    const struct
    {
        std::string text;
        LogEntry message;
    } cases[] = {
        {"AllowableGamePieceFlavors { Easy { Red } Normal { Blue } "
         "}\nMaxAllowedTrains 4",
         {"red", prefix + "undefined difficulty block Normal."}},
        {"AllowableGamePieceFlavors Easy { Red }\nMaxAllowedTrains 4",
         {"red", prefix + "allowable game piece flavors block missing beginning '{'."}},
        {"MaxAllowedTrains 4 AllowableGamePieceFlavors { Easy { Red }",
         {"red", prefix + "allowable game piece flavors block missing ending '}'."}},
        {"MaxAllowedTrains 4 AllowableGamePieceFlavors { Easy { Red Blue",
         {"red", prefix + "Easy difficulty block missing ending '}'."}},
        {"AllowableTreasureFlavors Coin\nMaxAllowedTrains 4",
         {"red", prefix + "allowable treasure flavors block missing beginning '{'."}},
        {"MaxAllowedTrains 4 AllowableTreasureFlavors { Coin",
         {"red", prefix + "allowable treasure flavors block missing ending '}'."}},
    };
    // The rfind call with position 0 tests whether the text begins with MaxAllowedTrains. Such a
    // text expects 4; in the others the key stands behind the failed block and the getter still
    // gives 0.
    for (const auto& test : cases) {
        const RororuruVezuzuLevelData level = Read(test.text);
        // An empty name marks a file that failed; a file read to its end is named Sample.
        EXPECT_EQ(level.GetName(), "") << test.text;
        EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{test.message}) << test.text;
        // What came before the failed block stays; nothing after it is read.
        EXPECT_EQ(level.GetMaxAllowedTrains(), test.text.rfind("MaxAllowedTrains", 0) == 0 ? 4 : 0) << test.text;
    }

    // The three values behind the unknown key go with it: one message, not four, and the next key
    // is read as usual.
    const RororuruVezuzuLevelData skipped = Read("Sparkles 1 2 3\nMaxAllowedTrains 4\n");
    EXPECT_EQ(skipped.GetName(), "Sample");
    EXPECT_EQ(skipped.GetMaxAllowedTrains(), 4);
    const LogEntry unknown{"other",
                           "Error while parsing level data file " + ROVZ_FILE_NAME + ", unknown key Sparkles found."};
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{unknown});
}
} // namespace
