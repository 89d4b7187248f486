/*
 * Writes small level files, reads each one into a SurvivalLevelData, and checks both the values it
 * hands out and the exact log entries it leaves. The tests share one file path and one log
 * recorder. Taking the log also empties it, so each check sees just what was reported since the
 * take before, and a message nobody expected fails the next comparison. The cases run from a whole
 * file, through missing and out-of-range values and unknown keys, to broken blocks that stop the
 * read.
 */
#include "game/flow/GameDifficulty.h"
#include "game/scenes/SurvivalLevelData.h"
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
using SurvivalNames = std::vector<std::string>;
using SurvivalLog = std::vector<LogEntry>;

// The path as the parser's messages print it, with its root in front; Read writes the same file by
// its relative path.
const std::string SURVIVAL_FILE = "GameDataPath:/levels/Sample.lvl";

LogEntry SurvivalRed(const std::string& text) { return {"red", text}; }
// The recorder files these under "other". Here they are the messages the read survives: unknown
// keys and clamped values.
LogEntry SurvivalOrange(const std::string& text) { return {"other", text}; }
// The difficulty is given as the log spells it, which need not be the file's spelling: a block
// named "hard" is reported as "Hard".
LogEntry NotFound(const char* difficulty)
{
    return SurvivalRed(std::string("Difficulty data for difficulty ") + difficulty + " not found for level Sample");
}

class SurvivalLevelDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    // Each call overwrites the same file, so a level that reads well is named "Sample" whatever
    // its text. Parsing happens in the constructor, so its messages are in m_log by the time this
    // returns.
    SurvivalLevelData Read(const std::string& text)
    {
        m_data.Write("levels/Sample.lvl", text);
        return SurvivalLevelData(Data("levels/Sample.lvl"));
    }

    LogRecorder m_log;
};

TEST_F(SurvivalLevelDataTest, AWholeFile)
{
    // The odd capitals in mapPATH, wintimeseconds and hard show that keys and difficulty names
    // match without regard to case. The treasure block and Easy's Train 3 each come twice to show
    // that repeats add to the earlier block instead of replacing it.
    const SurvivalLevelData level = Read(
        "mapPATH maps/geb\nwintimeseconds 60\nMinSecondsBeforeNextTrainCanSpawn 4.5\n"
        "MaxSecondsUntilForceTrainToSpawn 20\nStartingTrackSectionSpawnOrder { A B }\n"
        "AllowableTreasureFlavors { Gem Coin Gem }\nAllowableTreasureFlavors { Cup }\n"
        "TrainConstructionData { NumSpheresToSpawnWith 12 ColorSpawnStreak 0.4 }\n"
        "TrainUpgradeData {\n"
        "  EASY { ColorSpawnStreakDelta -0.1 Train 1 { AddFlavor red AddFlavor blue } Train 3 { AddFlavor Green }\n"
        "         Train 3 { AddFlavor red } }\n"
        "  hard { Train 0 { AddFlavor Aqua } Train 2 { AddFlavor blue } }\n"
        "}\n"
        "Sparkles 1 2 3\nLevelDisplayName Dunes\n");
    // One entry, not four: the values 1 2 3 go with the unknown key's line, and the display name
    // on the next line is still read.
    EXPECT_EQ(m_log.Take(), (SurvivalLog{SurvivalOrange(
                                "Error while parsing level data file " + SURVIVAL_FILE + ", unknown key Sparkles found.")}));
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetModeName(), std::string("Survival"));
    EXPECT_EQ(level.GetDisplayName(), "Dunes");
    EXPECT_EQ(level.GetPathToMapFolder(), QuilPath("GameDataPath", "maps/geb"));
    EXPECT_EQ(level.GetWinTimeSeconds(), 60.0f);
    EXPECT_EQ(level.GetMinSecondsBeforeNextTrainCanSpawn(), 4.5f);
    EXPECT_EQ(level.GetMaxSecondsUntilForceTrainToSpawn(), 20.0f);
    EXPECT_EQ(level.GetStartingTrackSectionSpawnOrder(), (SurvivalNames{"A", "B"}));
    // Treasures keep file order and duplicates, with the second block's Cup appended. Gem stays
    // listed twice.
    EXPECT_EQ(level.GetAvailableTreasureFlavors(), (SurvivalNames{"Gem", "Coin", "Gem", "Cup"}));
    // Ball flavours are gathered over the difficulties instead, each name once and sorted with
    // capitals first. Red and blue both occur in Easy and hard together more than once, yet appear
    // once here.
    EXPECT_EQ(level.GetAvailableGamePieceFlavors(), (SurvivalNames{"Aqua", "Green", "blue", "red"}));

    const SurvivalLevelData::TrainConstructionData easy = level.GetTrainConstructionData(GameDifficulty(0));
    // Easy has both a delta and trains, so building its data reports nothing.
    EXPECT_EQ(m_log.Take(), SurvivalLog{});
    EXPECT_EQ(easy.m_numSpheresToSpawnWith, 12);
    EXPECT_FLOAT_EQ(easy.m_colorSpawnStreak, 0.4f);
    EXPECT_FLOAT_EQ(easy.m_colorSpawnStreakDelta, -0.1f);
    // The file counts trains from 1 and the map from 0: Train 1 is stored under 0, and the two
    // Train 3 blocks join under 2 in file order.
    const std::map<int, SurvivalNames> easyTrains{{0, {"red", "blue"}}, {2, {"Green", "red"}}};
    EXPECT_EQ(easy.m_flavorsByTrain, easyTrains);

    // "Train 0" lands under -1, where no train draws from; a difficulty
    // without a delta keeps the recipe's and says so.
    const SurvivalLevelData::TrainConstructionData hard = level.GetTrainConstructionData(GameDifficulty(2));
    const std::map<int, SurvivalNames> hardTrains{{-1, {"Aqua"}}, {1, {"blue"}}};
    EXPECT_EQ(hard.m_flavorsByTrain, hardTrains);
    EXPECT_EQ(hard.m_colorSpawnStreakDelta, 0.0f);
    // Trains were found and the delta was not, hence one message. A difficulty lacking both gets
    // two.
    EXPECT_EQ(m_log.Take(), SurvivalLog{NotFound("Hard")});
}

TEST_F(SurvivalLevelDataTest, MissingDataIsReportedPerRequestAndTheRecipeDefaultsToNothing)
{
    // Medium has a delta but no trains, and there is no construction block, so each number not set
    // here must come from the defaults.
    const SurvivalLevelData level = Read("TrainUpgradeData { Medium { ColorSpawnStreakDelta -0.5 } }\n");
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_TRUE(level.GetAvailableGamePieceFlavors().empty());
    const struct
    {
        int difficulty;
        // The delta and the trains are looked up separately, and each miss logs the same text.
        // Medium misses its trains and logs once; Insane misses both and logs twice.
        SurvivalLog log;
        float delta;
    } cases[] = {
        {1, {NotFound("Medium")}, -0.5f},
        {3, {NotFound("Insane"), NotFound("Insane")}, 0.0f},
        {-1, {NotFound("UNDEFINED"), NotFound("UNDEFINED")}, 0.0f},
    };
    for (const auto& test : cases) {
        // The value -1 matches no named difficulty; the request still returns default data and
        // reports the name as UNDEFINED.
        const SurvivalLevelData::TrainConstructionData data = level.GetTrainConstructionData(GameDifficulty(test.difficulty));
        EXPECT_EQ(m_log.Take(), test.log) << test.difficulty;
        EXPECT_EQ(data.m_numSpheresToSpawnWith, 0);
        EXPECT_EQ(data.m_colorSpawnStreak, 0.0f);
        EXPECT_EQ(data.m_colorSpawnStreakDelta, test.delta);
        EXPECT_TRUE(data.m_flavorsByTrain.empty());
    }
}

TEST_F(SurvivalLevelDataTest, StreaksAreClampedWithOneWarning)
{
    const std::string warning = "Warning while parsing level data file " + SURVIVAL_FILE + ", ";
    const struct
    {
        const char* text;
        // The bounds belong to the range: 1.5 becomes 1.0 and -0.5 becomes 0.0 with a warning
        // each, while 1.0 passes silently.
        float streak;
        float delta;
        SurvivalLog log;
    } cases[] = {
        {"ColorSpawnStreak 1.5", 1.0f, -1.0f, {SurvivalOrange(warning + "ColorSpawnStreak must be a float percentage between 0.0 and 1.0.")}},
        {"ColorSpawnStreak -0.5", 0.0f, -1.0f, {SurvivalOrange(warning + "ColorSpawnStreak must be a float percentage between 0.0 and 1.0.")}},
        {"ColorSpawnStreak 1.0", 1.0f, -1.0f, {}},
    };
    for (const auto& test : cases) {
        // Easy needs both its delta and its Train 1 block, though that is empty. Without either,
        // the request below would log a "not found" entry that the next Take would pick up. The
        // delta of -1.0 sits on its own lower bound and so adds no warning.
        const SurvivalLevelData level = Read(std::string("TrainConstructionData { ") + test.text +
                                             " }\nTrainUpgradeData { Easy { ColorSpawnStreakDelta -1.0 Train 1 { } } }");
        EXPECT_EQ(m_log.Take(), test.log) << test.text;
        EXPECT_EQ(level.GetTrainConstructionData(GameDifficulty(0)).m_colorSpawnStreak, test.streak) << test.text;
    }
    // The delta's range is the other side of zero, from -1.0 to 0.0, so 0.2 is cut to 0.0.
    const SurvivalLevelData delta = Read("TrainUpgradeData { Easy { ColorSpawnStreakDelta 0.2 Train 1 { } } }");
    EXPECT_EQ(m_log.Take(), (SurvivalLog{SurvivalOrange(
                                warning + "ColorSpawnStreakDelta must be a float percentage between -1.0 and 0.0.")}));
    EXPECT_EQ(delta.GetTrainConstructionData(GameDifficulty(0)).m_colorSpawnStreakDelta, 0.0f);
}

TEST_F(SurvivalLevelDataTest, UnknownInnerKeysCostTheirLine)
{
    const std::string prefix = "Error while parsing level data file " + SURVIVAL_FILE + ", ";
    // Unknown keys are placed at three depths: in the construction block, in a difficulty and in a
    // train. WinTimeSeconds comes last to show that the braces still matched up after the skipped
    // lines.
    const SurvivalLevelData level = Read("TrainConstructionData {\n Glow 3\n NumSpheresToSpawnWith 7\n}\n"
                                         "TrainUpgradeData { Easy {\n Shine 2\n Train 1 {\n Paint red\n AddFlavor blue\n"
                                         " }\n} }\nWinTimeSeconds 9\n");
    // The messages name the block kind, not the depth: Shine in the difficulty and Paint in the
    // train share one wording.
    EXPECT_EQ(m_log.Take(), (SurvivalLog{SurvivalOrange(prefix + "unknown train construction key Glow found."),
                                         SurvivalOrange(prefix + "unknown train upgrade key Shine found."),
                                         SurvivalOrange(prefix + "unknown train upgrade key Paint found.")}));
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetWinTimeSeconds(), 9.0f);
    // Red stood on the line lost with Paint, so it never becomes a flavour.
    EXPECT_EQ(level.GetAvailableGamePieceFlavors(), SurvivalNames{"blue"});
}

// Every failure ends the read at once and leaves the level nameless.
TEST_F(SurvivalLevelDataTest, FailedBlocksEndTheFile)
{
    // Messages that stop the read begin "Error parsing", unlike the "Error while parsing" of
    // unknown keys.
    const std::string prefix = "Error parsing level data file " + SURVIVAL_FILE + ", ";
    // One text serves for three depths: the end of the file may come inside the outer block, a
    // difficulty or a train.
    const std::string upgradeEnding = prefix + "train upgrade data block missing ending '}'.";
    const struct
    {
        // A closing newline marks a text that is complete but wrong; the loop reads this to decide
        // whether more may follow.
        std::string text;
        SurvivalLog log;
    } cases[] = {
        {"StartingTrackSectionSpawnOrder A\n", {SurvivalRed(prefix + "spawn order block missing beginning '{'.")}},
        {"StartingTrackSectionSpawnOrder { A", {SurvivalRed(prefix + "spawn order block missing ending '}'.")}},
        {"AllowableTreasureFlavors Gem\n", {SurvivalRed(prefix + "allowable treasure flavors block missing beginning '{'.")}},
        {"AllowableTreasureFlavors { Gem", {SurvivalRed(prefix + "allowable treasure flavors block missing ending '}'.")}},
        {"TrainConstructionData 4\n", {SurvivalRed(prefix + "train construction data block missing beginning '{'.")}},
        {"TrainConstructionData { NumSpheresToSpawnWith 4", {SurvivalRed(prefix + "train construction data block missing ending '}'.")}},
        {"TrainUpgradeData Easy\n", {SurvivalRed(prefix + "train upgrade data block missing beginning '{'.")}},
        {"TrainUpgradeData { Easy { Train 2 AddFlavor red } }\n", {SurvivalRed(prefix + "train upgrade data block missing beginning '{'.")}},
        {"TrainUpgradeData { Normal { Train 1 { AddFlavor red } } }\n", {SurvivalRed(prefix + "undefined difficulty block Normal.")}},
        {"TrainUpgradeData { Easy { Train 1 { AddFlavor red } }", {SurvivalRed(upgradeEnding)}},
        {"TrainUpgradeData { Easy { ColorSpawnStreakDelta -0.2", {SurvivalRed(upgradeEnding)}},
        {"TrainUpgradeData { Easy { Train 1 { AddFlavor red", {SurvivalRed(upgradeEnding)}},
    };
    for (const auto& test : cases) {
        // A file cut off inside a block ends there; the others go on.
        const bool isCutOff = test.text.back() != '\n';
        // The added line is valid by itself, so a win time of 30 would show that the parser had
        // carried on after the failure.
        const SurvivalLevelData level = Read(isCutOff ? test.text : test.text + "WinTimeSeconds 30\n");
        EXPECT_EQ(level.GetName(), "") << test.text;
        // Exactly one entry: a failure deep in nested blocks is not reported again by the blocks
        // around it.
        EXPECT_EQ(m_log.Take(), test.log) << test.text;
        EXPECT_EQ(level.GetWinTimeSeconds(), 0.0f) << test.text;
    }
    // A file that does not exist gives the same sign of failure as a broken one, an empty name.
    const SurvivalLevelData missing(Data("levels/None.lvl"));
    EXPECT_EQ(missing.GetName(), "");
}
}
