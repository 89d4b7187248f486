/*
 * Checks how level files are read: which keys are accepted, which defaults stand in for absent
 * ones, what is logged and how values change with the difficulty. Most tests write a short text to
 * one sample file, build level data from it and compare both the getters and the log. A broken
 * block ends the read and leaves the level's name empty, while unknown keys and bad values only
 * bring a warning. A second fixture reads the game's own level files instead and expects an empty
 * log.
 */
#include "game/flow/GameDifficulty.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/PuzzleLevelData.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/ZivadiduvLevelData.h"
#include "game/trains/GamePieceFlavor.h"
#include "profiles/Zarel3ProfileData.h"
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
// The path as it is quoted in the log messages. It is the file that Read writes under its relative
// name levels/Sample.lvl.
const std::string FILE_NAME = "GameDataPath:/levels/Sample.lvl";
const GameDifficulty EASY(GameDifficulty::EASY);
const GameDifficulty MEDIUM(GameDifficulty::MEDIUM);
const GameDifficulty HARD(GameDifficulty::HARD);
const GameDifficulty INSANE(GameDifficulty::INSANE);
// Default-constructed, so it is none of the four real levels; messages call it UNDEFINED.
const GameDifficulty UNDEFINED;

// A complete train block. Texts that should read without a log entry include it, because leaving
// it out brings two warnings.
const std::string RECIPE = "TrainConstructionData { NumSpheresToSpawnWith 30 ColorSpawnStreak 0.5 }\n";

// Errors are expected in red. Warnings and unknown keys come under the recorder's word "other",
// which the next helper supplies.
LogEntry Red(const std::string& text) { return {"red", text}; }
LogEntry Orange(const std::string& text) { return {"other", text}; }

class ClassicLevelDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    // Each call overwrites the same file, so a test can read many texts in turn, and the level's
    // name stays Sample whenever the read succeeds. Level can be a derived type with more keys.
    template <class Level = ClassicLevelData>
    Level Read(const std::string& text)
    {
        m_data.Write("levels/Sample.lvl", text);
        return Level(Data("levels/Sample.lvl"));
    }

    // Take empties the recorder, so each check sees only the entries since the last one, and an
    // entry nobody expected fails the next check.
    LogRecorder m_log;
};

TEST_F(ClassicLevelDataTest, AWholeFileAndItsDifficulties)
{
    // Difficulty names are matched in any case, and a repeated block adds to the earlier one
    // instead of replacing it. Easy thus ends up with Red, Blue, red.
    const ClassicLevelData level = Read("MapPath maps/geb\nNumTrainsToSpawn 10\n" + RECIPE +
                                        "AllowableGamePieceFlavors {\n"
                                        "  easy { Red Blue }\n  HARD { Blue Green }\n  Easy { red }\n}\n"
                                        "AllowableTreasureFlavors { Coin Gem Coin }\n"
                                        "StartingTrackSectionSpawnOrder { A B }\nStartingTrackSectionSpawnOrder { A }\n");
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetModeName(), std::string("Classic"));
    EXPECT_EQ(level.GetPathToMapFolder(), QuilPath("GameDataPath", "maps/geb"));
    EXPECT_EQ(level.GetNumTrainsToSpawn(), 10);
    const struct
    {
        const GameDifficulty& difficulty;
        // The train count expected from the file's 10 once the difficulty is applied: easy lowers
        // it to 9 and insane raises it to 18.
        int trains;
    } trains[] = {{EASY, 9}, {MEDIUM, 12}, {HARD, 15}, {INSANE, 18}, {UNDEFINED, 1010}};
    for (const auto& test : trains)
        EXPECT_EQ(level.GetNumTrainsToSpawn(test.difficulty), test.trains) << test.difficulty.GetLevelName();
    // The key is absent from the text, so this is the default; it brings no log entry.
    EXPECT_EQ(level.GetMinSecondsBeforeNextTrainCanSpawn(), -1.0f);
    // All difficulties together, sorted and without repeats. Flavors differing only in case remain
    // distinct, and capitals sort first. The treasure flavors below keep both their order and
    // their repeats.
    EXPECT_EQ(level.GetAvailableGamePieceFlavors(), (std::vector<std::string>{"Blue", "Green", "Red", "red"}));
    EXPECT_EQ(level.GetAvailableTreasureFlavors(), (std::vector<std::string>{"Coin", "Gem", "Coin"}));
    // The two spawn order blocks are joined in file order, A B and then A.
    EXPECT_EQ(level.GetStartingTrackSectionSpawnOrder(), (std::vector<std::string>{"A", "B", "A"}));

    const ClassicLevelData::TrainConstructionData easy = level.GetTrainConstructionData(EASY);
    EXPECT_EQ(easy.m_numSpheresToSpawnWith, 30);
    // Easy scales the streak by 1.1, so 0.5 becomes 0.55; insane scales it by 0.8, which gives the
    // 0.4 further down.
    EXPECT_FLOAT_EQ(easy.m_colorSpawnStreak, 0.55f);
    EXPECT_EQ(easy.m_flavorNames, (std::vector<std::string>{"Red", "Blue", "red"}));
    EXPECT_EQ(level.GetTrainConstructionData(HARD).m_flavorNames, (std::vector<std::string>{"Blue", "Green"}));
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});

    // A missing difficulty is reported at every request.
    for (int request = 0; request < 2; ++request) {
        // Only the flavors are missing for insane. The streak is still scaled, and the message
        // comes from the request and not from reading the file.
        const ClassicLevelData::TrainConstructionData insane = level.GetTrainConstructionData(INSANE);
        EXPECT_TRUE(insane.m_flavorNames.empty());
        EXPECT_FLOAT_EQ(insane.m_colorSpawnStreak, 0.4f);
        EXPECT_EQ(m_log.Take(),
                  std::vector<LogEntry>{Red("Difficulty data for difficulty Insane not found for level Sample")});
    }
    const ClassicLevelData::TrainConstructionData undefined = level.GetTrainConstructionData(UNDEFINED);
    EXPECT_EQ(undefined.m_colorSpawnStreak, 0.0f);
    EXPECT_EQ(m_log.Take(),
              std::vector<LogEntry>{Red("Difficulty data for difficulty UNDEFINED not found for level Sample")});
}

// The limits 0 and 1 apply to the value in the file, before scaling. So 1.5 is cut to 1.0 with a
// warning and easy then makes it 1.1, while exactly 1.0 brings no warning but the same results.
TEST_F(ClassicLevelDataTest, TheStreakIsClampedInTheFileButNotWhenScaled)
{
    const std::string warning = "Warning while parsing level data file " + FILE_NAME +
                                ", ColorSpawnStreak must be a float percentage between 0.0 and 1.0.";
    const struct
    {
        const char* streak;
        float easy;
        float insane;
        bool warned;
    } cases[] = {{"1.5", 1.1f, 0.8f, true}, {"-0.2", 0.0f, 0.0f, true}, {"1.0", 1.1f, 0.8f, false}};
    for (const auto& test : cases) {
        const ClassicLevelData level =
            Read(std::string("TrainConstructionData { NumSpheresToSpawnWith 4 Other 7 ColorSpawnStreak ") + test.streak +
                 " }\nAllowableGamePieceFlavors { Easy { Red } Insane { Red } }");
        EXPECT_EQ(m_log.Take(), test.warned ? std::vector<LogEntry>{Orange(warning)} : std::vector<LogEntry>{})
            << test.streak;
        EXPECT_FLOAT_EQ(level.GetTrainConstructionData(EASY).m_colorSpawnStreak, test.easy) << test.streak;
        EXPECT_FLOAT_EQ(level.GetTrainConstructionData(INSANE).m_colorSpawnStreak, test.insane) << test.streak;
        EXPECT_EQ(level.GetTrainConstructionData(EASY).m_numSpheresToSpawnWith, 4) << test.streak;
    }
}

// Each case breaks one block and expects a single red message. The texts have no complete recipe,
// yet no warning about that follows, since the read ends at the error.
TEST_F(ClassicLevelDataTest, ErrorsEmptyTheNameAndStopWhileUnknownKeysAreSkipped)
{
    const std::string prefix = "Error parsing level data file " + FILE_NAME + ", ";
    const struct
    {
        std::string text;
        std::vector<LogEntry> log;
    } cases[] = {
        {"AllowableGamePieceFlavors { Expert { Red } }\nNumTrainsToSpawn 4",
         {Red(prefix + "undefined difficulty block Expert.")}},
        {"TrainConstructionData NumSpheresToSpawnWith 4\nNumTrainsToSpawn 4",
         {Red(prefix + "train construction data block missing beginning '{'.")}},
        {"NumTrainsToSpawn 4 TrainConstructionData { NumSpheresToSpawnWith 4",
         {Red(prefix + "train construction data block missing ending '}'.")}},
        {"AllowableGamePieceFlavors Easy { Red }\nNumTrainsToSpawn 4",
         {Red(prefix + "allowable game piece flavors block missing beginning '{'.")}},
        {"NumTrainsToSpawn 4 AllowableGamePieceFlavors { Easy { Red }",
         {Red(prefix + "allowable game piece flavors block missing ending '}'.")}},
        {"NumTrainsToSpawn 4 AllowableGamePieceFlavors { Easy { Red ", {Red(prefix + "Easy difficulty block missing ending '}'.")}},
        {"StartingTrackSectionSpawnOrder A\nNumTrainsToSpawn 4", {Red(prefix + "spawn order block missing beginning '{'.")}},
    };
    for (const auto& test : cases) {
        const ClassicLevelData level = Read(test.text);
        EXPECT_EQ(level.GetName(), "") << test.text;
        EXPECT_EQ(m_log.Take(), test.log) << test.text;
        // The read stopped at the failed block.
        EXPECT_EQ(level.GetNumTrainsToSpawn(), test.text.rfind("NumTrainsToSpawn", 0) == 0 ? 4 : 0) << test.text;
    }

    // Here the brace after the difficulty's name is missing. Only the number of entries is
    // checked, not the wording.
    const ClassicLevelData syntax = Read("AllowableGamePieceFlavors { Easy Red }\nNumTrainsToSpawn 4");
    EXPECT_EQ(syntax.GetName(), "");
    EXPECT_EQ(m_log.Take().size(), 1u);

    // An unknown key at the top level is skipped along with its values 1 2 3, and the key after it
    // is still read.
    const ClassicLevelData skipped = Read(RECIPE + "Sparkles 1 2 3\nNumTrainsToSpawn 4\n");
    EXPECT_EQ(skipped.GetName(), "Sample");
    EXPECT_EQ(skipped.GetNumTrainsToSpawn(), 4);
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{Orange("Error while parsing level data file " + FILE_NAME +
                                                         ", unknown key Sparkles found.")});
}

// Without a train block both values fall back to zero with a warning each, but the read counts as
// successful and the name is kept. Scaling for easy leaves the zeros as they are.
TEST_F(ClassicLevelDataTest, AMissingRecipeIsReportedAndBuildsNothing)
{
    const ClassicLevelData level = Read("MinSecondsBeforeNextTrainCanSpawn 2.5\nAllowableGamePieceFlavors { Easy { Red } }");
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetMinSecondsBeforeNextTrainCanSpawn(), 2.5f);
    const std::string prefix = "Warning while parsing level data file " + FILE_NAME + ", no ";
    EXPECT_EQ(m_log.Take(), (std::vector<LogEntry>{Orange(prefix + "NumSpheresToSpawnWith given; 0 used."),
                                                   Orange(prefix + "ColorSpawnStreak given; 0.0 used.")}));
    const ClassicLevelData::TrainConstructionData data = level.GetTrainConstructionData(EASY);
    EXPECT_EQ(data.m_numSpheresToSpawnWith, 0);
    EXPECT_EQ(data.m_colorSpawnStreak, 0.0f);
}
} // namespace

namespace
{
// Reads the real files from the source tree, so changes to the game's data can make these tests
// fail without any change in code.
class GameLevelFilesTest : public SceneTestSupport::SceneDataTest
{
protected:
    // The two literals are joined at compile time, so QUIL_SOURCE_DIR must be defined as a string
    // literal.
    std::string DataFolder() const override { return QUIL_SOURCE_DIR "/data"; }

    void SetUp() override
    {
        SceneDataTest::SetUp();
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
    }

    // Undoes SetUp in reverse order: the flavors go first, then the profile data, and the base
    // fixture last.
    void TearDown() override
    {
        GamePieceFlavor::UnloadForTesting();
        theZarel3ProfileData->Shutdown();
        theZarel3ProfileData.DoDestroy();
        SceneDataTest::TearDown();
    }
};

TEST_F(GameLevelFilesTest, TheClassicLevelsReadCleanly)
{
    // Created before the levels, so that whatever is logged while they are read is caught.
    LogRecorder log;
    const ClassicLevelData classic(Data("levels/classic/Level01.lvl"));
    const ZivadiduvLevelData zivadiduv(Data("levels/zivadiduv/Level01.lvl"));
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(classic.GetPathToMapFolder(), QuilPath("GameDataPath", "maps/geb"));
    EXPECT_EQ(zivadiduv.GetPathToMapFolder(), QuilPath("GameDataPath", "maps/Map02"));
    for (const ClassicLevelData* level : std::vector<const ClassicLevelData*>{&classic, &zivadiduv}) {
        EXPECT_EQ(level->GetName(), "Level01");
        // Walks the enumeration from EASY to INSANE, so it relies on the values in between being
        // consecutive difficulties.
        for (int difficulty = GameDifficulty::EASY; difficulty <= GameDifficulty::INSANE; ++difficulty)
            EXPECT_FALSE(level->GetTrainConstructionData(GameDifficulty(difficulty)).m_flavorNames.empty())
                << difficulty;
    }
    // Checked again because a difficulty without data is only reported when it is requested, as
    // the loop above has just done.
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{});
}

TEST_F(GameLevelFilesTest, TheRadirazeRorIdurAndPuzzleLevelsReadCleanly)
{
    LogRecorder log;
    const RadirazeRorIdurLevelData level(Data("levels/radirazeroridur/Level01.lvl"));
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(level.GetName(), "Level01");
    // These counts are those of the shipped files and have to follow when a level is edited.
    EXPECT_EQ(level.GetTrainTracks().size(), 2u);
    EXPECT_EQ(level.GetWinTrain().m_flavors.size(), 28u);

    const PuzzleLevelData puzzle(Data("levels/puzzle/Level01.lvl"));
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(puzzle.GetName(), "Level01");
    EXPECT_EQ(puzzle.GetNumTrains(), 2);
}
} // namespace

namespace
{
// The mushroom keys are matched in any case and can be mixed with the classic ones. For a repeated
// key the last value wins, so the maximum is 6 and not 5.
TEST_F(ClassicLevelDataTest, ZivadiduvAddsItsMushroomsToTheClassicKeys)
{
    const ZivadiduvLevelData level = Read<ZivadiduvLevelData>(
        "idealmushroomcount 3 MINMUSHROOMCOUNT 1 MaxMushroomCount 5 MaxMushroomCount 6\n"
        "MushroomRespawnInterval 2.5\nNumTrainsToSpawn 7\n" +
        RECIPE + "AllowableGamePieceFlavors { Easy { Red } }\nStartingTrackSectionSpawnOrder { A }\n");
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
    EXPECT_EQ(level.GetModeName(), std::string("Zivadiduv"));
    EXPECT_EQ(level.GetIdealMushroomCount(), 3);
    EXPECT_EQ(level.GetMinMushroomCount(), 1);
    EXPECT_EQ(level.GetMaxMushroomCount(), 6);
    EXPECT_EQ(level.GetMushroomRespawnInterval(), 2.5);
    // Easy turns 7 trains into 6, a whole number below the file's count.
    EXPECT_EQ(level.GetNumTrainsToSpawn(EASY), 6);
    EXPECT_EQ(level.GetTrainConstructionData(EASY).m_flavorNames, std::vector<std::string>{"Red"});
    EXPECT_EQ(level.GetStartingTrackSectionSpawnOrder(), std::vector<std::string>{"A"});

    const ZivadiduvLevelData failed =
        Read<ZivadiduvLevelData>("IdealMushroomCount 3 AllowableGamePieceFlavors { Expert { Red } } MinMushroomCount 2");
    EXPECT_EQ(failed.GetName(), "");
    // The error comes before MinMushroomCount, so its 2 is never read. The single log entry shows
    // that the failed read adds no warnings about keys left out.
    EXPECT_EQ(failed.GetMinMushroomCount(), 0);
    EXPECT_EQ(m_log.Take().size(), 1u);
}

TEST_F(ClassicLevelDataTest, ZivadiduvMushroomsLeftOutOrDisorderedAreMadeSafe)
{
    const ZivadiduvLevelData missing = Read<ZivadiduvLevelData>(RECIPE);
    EXPECT_EQ(missing.GetMushroomRespawnInterval(), 10.0);
    EXPECT_EQ(missing.GetIdealMushroomCount(), 0);
    // The recipe is there, so the four entries match the four mushroom keys left out.
    EXPECT_EQ(m_log.Take().size(), 4u);

    const std::string prefix = "Warning while parsing level data file " + FILE_NAME +
                               ", mushroom counts must keep MinMushroomCount <= IdealMushroomCount <= "
                               "MaxMushroomCount; ";
    // The minimum is kept as given; the ideal is raised to at least the minimum, then the maximum
    // to at least that ideal. With 5, 2, 1 the ideal becomes 5 and so does the maximum, while 2,
    // 2, 2 is already in order and is not reported.
    const struct
    {
        int minimum, ideal, maximum;
        int keptIdeal, keptMax;
        bool warned;
    } cases[] = {{2, 2, 2, 2, 2, false}, {3, 1, 5, 3, 5, true}, {1, 6, 4, 6, 6, true}, {5, 2, 1, 5, 5, true}};
    for (const auto& test : cases) {
        const ZivadiduvLevelData level = Read<ZivadiduvLevelData>(
            RECIPE + "MushroomRespawnInterval 4 MinMushroomCount " + std::to_string(test.minimum) +
            " IdealMushroomCount " + std::to_string(test.ideal) + " MaxMushroomCount " + std::to_string(test.maximum));
        EXPECT_EQ(level.GetIdealMushroomCount(), test.keptIdeal) << test.ideal;
        EXPECT_EQ(level.GetMaxMushroomCount(), test.keptMax) << test.maximum;
        EXPECT_EQ(level.GetMinMushroomCount(), test.minimum);
        // One warning covers both corrections and names the counts actually used, even where only
        // one of them changed.
        const std::vector<LogEntry> expected{Orange(prefix + "ideal " + std::to_string(test.keptIdeal) + " and max " +
                                                    std::to_string(test.keptMax) + " used.")};
        EXPECT_EQ(m_log.Take(), test.warned ? expected : std::vector<LogEntry>{});
    }
}
} // namespace
