/*
 * Writes small level files into a test data folder, reads them back and checks the values, the
 * refusals and the red log lines that result. The early tests read through a bare TestLevelData;
 * the later ones go through CreateLevelData, which picks the level type from the mode and returns
 * an object even for a file it refuses, with an empty name and the reason in GetRefusal. Taking
 * the log empties it, so a test that loops has to take it once in each pass. The last tests cover
 * size limits, memory running out, the shipped levels and syntax errors.
 */
#include "core/HeapManagerTable.h"
#include "core/Random.h"
#include "core/WiiHeapManager.h"
#include "game/flow/CreateLevelData.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/scenes/SurvivalLevelData.h"
#include "game/scenes/ZivadiduvLevelData.h"
#include "tests/GameRun.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Data;
using SceneTestSupport::TestLevelData;

namespace
{
// Adds a log recorder and a reader for one-off level texts to the scene fixture, whose m_data is
// the folder the files are written to. GoogleTest builds a new fixture for each test, so recorded
// lines do not pass from one test to the next.
class LevelDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    void TearDown() override
    {
        // A test may install a source that captures its own local variables by reference, as
        // LevelMusicListsAndPicks does. Those are gone once the test body ends, so the source must
        // be cleared here before something else draws from it.
        Random::SetSourceForTesting({});
        SceneDataTest::TearDown();
    }

    // Writes the text first and then parses it from that path. With the default name, repeated
    // calls reuse one file, so each level reflects the text passed last.
    TestLevelData Read(const std::string& text, const std::string& name = "levels/Sample.lvl")
    {
        m_data.Write(name, text);
        return TestLevelData(Data(name));
    }

    // Takes the log, which empties it, and drops the entries of other colours. A second call sees
    // only what was logged since, so a test that checks both the count and the text has to keep
    // the returned list.
    std::vector<std::string> RedLines()
    {
        std::vector<std::string> red;
        for (const LogEntry& entry : m_log.Take())
            if (entry.colour == "red")
                red.push_back(entry.text);
        return red;
    }

    LogRecorder m_log;
};

TEST_F(LevelDataTest, AFileWithoutTheCommonKeysKeepsTheDefaults)
{
    // A file holding just a comment is still a complete read, which is why the flag is true while
    // the values stay at their defaults.
    const TestLevelData level = Read("// nothing but a comment\n");
    EXPECT_TRUE(level.m_wasReadInFull);
    // Comes from the file name without folder or extension, as does the display name when no key
    // sets it.
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetDisplayName(), "Sample");
    EXPECT_EQ(level.GetTrackFileName(), "path.zr3trk");
    EXPECT_TRUE(level.GetPathToMapFolder().IsEmpty());
    EXPECT_TRUE(level.GetLevelMusic().empty());
    EXPECT_EQ(level.PickLevelMusic(), "");

    // For a file that does not exist the display name still comes from the path, but the name
    // stays empty, and no line is logged. An empty name is how a failed read shows.
    const TestLevelData missing(Data("levels/Missing.lvl"));
    EXPECT_FALSE(missing.m_wasReadInFull);
    EXPECT_EQ(missing.GetName(), "");
    EXPECT_EQ(missing.GetDisplayName(), "Missing");
    EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(LevelDataTest, TheCommonKeysAnyCaseAndOrder)
{
    const TestLevelData level = Read("levelDISPLAYname \"#LevelOne Name\"\nTRACKFILE other.zr3trk\n"
                                     "mappath maps/geb\nLevelMusic Desert\n");
    EXPECT_TRUE(level.m_wasReadInFull);
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetDisplayName(), "#LevelOne Name");
    EXPECT_EQ(level.GetTrackFileName(), "other.zr3trk");
    EXPECT_EQ(level.GetPathToMapFolder(), QuilPath("GameDataPath", "maps/geb"));
    // A single word without braces becomes a list of one.
    EXPECT_EQ(level.GetLevelMusic(), std::vector<std::string>{"Desert"});
}

TEST_F(LevelDataTest, TheMapPathIsGroomedUnderTheGameDataAndKeptInside)
{
    // Backslashes become slashes, repeated slashes collapse, and slashes at either end are
    // dropped, so "/maps/\\Map01/" ends as "maps/Map01". In "maps/../../secret" the first ".."
    // undoes "maps" and the second would leave the game data, so the path is refused, as is one
    // with a drive letter. An empty folder marks a refused case.
    const struct
    {
        const char* written;
        const char* folder;
    } cases[] = {
        {"maps/geb", "maps/geb"},
        {"\\maps\\Map01\\", "maps/Map01"},
        {"/maps/\\\\Map01/", "maps/Map01"},
        {"\"maps/Two Words\"", "maps/Two Words"},
        {"../secret", ""},
        {"maps/../../secret", ""},
        {"C:/maps", ""},
    };
    for (const auto& test : cases) {
        const TestLevelData level = Read(std::string("MapPath ") + test.written + "\n");
        EXPECT_EQ(level.GetPathToMapFolder().GetStringVersion(), test.folder) << test.written;
        // A refused path loses its base as well, so the result is wholly empty rather than
        // pointing at the game data root.
        EXPECT_EQ(level.GetPathToMapFolder().GetBasePath(), test.folder[0] ? "GameDataPath" : "") << test.written;
        // Has to run in each pass even when no line is expected, because it also clears the log
        // for the next case.
        EXPECT_EQ(RedLines().size(), test.folder[0] ? 0u : 1u) << test.written;
    }
    // An outside track file costs one red line and leaves the default name in place.
    const TestLevelData level = Read("TrackFile ../../outside.zr3trk\n");
    EXPECT_EQ(level.GetTrackFileName(), "path.zr3trk");
    ASSERT_EQ(RedLines().size(), 1u);
}

TEST_F(LevelDataTest, LevelMusicListsAndPicks)
{
    int draws = 0;
    // A fixed draw makes the pick predictable, and the counter shows whether a draw took place.
    // With 7, a list of three and a list of two both give index 1, as 7 % 3 and 7 % 2 do.
    Random::SetSourceForTesting([&draws] {
        ++draws;
        return 7;
    });
    // Lists of no entry or one are picked from without a draw. Duplicates are kept, so "a b a" has
    // three entries. A second LevelMusic block replaces the first, leaving just "c", unlike the
    // Words blocks in the next test, which add up.
    const struct
    {
        const char* text;
        std::vector<std::string> music;
        const char* picked;
        int draws;
    } cases[] = {
        {"LevelMusic Oasis", {"Oasis"}, "Oasis", 0},
        {"LevelMusic { }", {}, "", 0},
        {"LevelMusic { a b a }", {"a", "b", "a"}, "b", 1},
        {"LevelMusic { a b } LevelMusic { c }", {"c"}, "c", 0},
        {"LevelMusic {\"Two Words\" x }", {"Two Words", "x"}, "x", 1},
    };
    for (const auto& test : cases) {
        const TestLevelData level = Read(test.text);
        EXPECT_EQ(level.GetLevelMusic(), test.music) << test.text;
        // Reset after the read, so the count covers the pick alone.
        draws = 0;
        EXPECT_EQ(level.PickLevelMusic(), test.picked) << test.text;
        EXPECT_EQ(draws, test.draws) << test.text;
    }
}

TEST_F(LevelDataTest, AWordListTakesABraceTouchingAWordAsPartOfIt)
{
    // A brace closes the list only when it stands as a word of its own. Here "b}" is taken as a
    // word, the list runs on over the line break to "c", and the lone "}" ends it. The second
    // block then appends "d".
    const TestLevelData level = Read("Words { a b}\n c }\nWords { d }");
    EXPECT_TRUE(level.m_wasReadInFull);
    EXPECT_EQ(level.m_words, (std::vector<std::string>{"a", "b}", "c", "d"}));

    const TestLevelData noBeginning = Read("Words a }");
    EXPECT_FALSE(noBeginning.m_wasReadInFull);
    EXPECT_EQ(RedLines(), std::vector<std::string>{"Error parsing level data file GameDataPath:/levels/Sample.lvl, allowable "
                                             "treasure flavors block missing beginning '{'."});
    // With "b}" read as a word no closing brace is left, so the read fails at the end of the text
    // but keeps the words gathered so far.
    const TestLevelData noEnding = Read("Words { a b}");
    EXPECT_FALSE(noEnding.m_wasReadInFull);
    EXPECT_EQ(noEnding.m_words, (std::vector<std::string>{"a", "b}"}));
    EXPECT_EQ(RedLines(), std::vector<std::string>{"Error parsing level data file GameDataPath:/levels/Sample.lvl, allowable "
                                             "treasure flavors block missing ending '}'."});
    // The level stays readable: only its block failed.
    EXPECT_EQ(noEnding.GetName(), "Sample");
}

// What the level files' own descriptions say of each value: the defaults,
// zero and "off", values no range holds back, and a whole number written
// with a fraction. Each level is read, keeps its name and holds the value
// as said.
TEST_F(LevelDataTest, EveryValueTheLevelFilesGiveAMeaningIsReadAsItSays)
{
    using Getter = std::function<double(const LevelData&)>;
    // These helpers cast to a reference, so if CreateLevelData made another type than the mode
    // calls for, the cast throws std::bad_cast and the test fails instead of reading a wrong
    // object.
    const auto classic = [](const LevelData& level) -> const ClassicLevelData& {
        return dynamic_cast<const ClassicLevelData&>(level);
    };
    const auto survival = [](const LevelData& level) -> const SurvivalLevelData& {
        return dynamic_cast<const SurvivalLevelData&>(level);
    };
    const auto bonus = [](const LevelData& level) -> const RororuruVezuzuLevelData& {
        return dynamic_cast<const RororuruVezuzuLevelData&>(level);
    };
    const auto razi = [](const LevelData& level) -> const RadirazeRorIdurLevelData& {
        return dynamic_cast<const RadirazeRorIdurLevelData&>(level);
    };
    // Returns a copy of the first track; at() throws if the block produced no track, so a block
    // that was not read cannot pass unnoticed.
    const auto track = [razi](const LevelData& level) { return razi(level).GetTrainTracks().at(0); };
    // The getters turn int and float results into double, which lets one table hold them all; a
    // double represents each 32-bit int exactly.
    const Getter forcedSpawn = [survival](const LevelData& l) { return survival(l).GetMaxSecondsUntilForceTrainToSpawn(); };
    const Getter survivalGap = [survival](const LevelData& l) { return survival(l).GetMinSecondsBeforeNextTrainCanSpawn(); };
    const Getter classicGap = [classic](const LevelData& l) { return classic(l).GetMinSecondsBeforeNextTrainCanSpawn(); };
    const Getter trains = [classic](const LevelData& l) { return classic(l).GetNumTrainsToSpawn(); };
    // An undefined difficulty adds 1000 extra trains: 10 in the file gives 1010. With 2147483647
    // in the file the sum would overflow an int, and the expected result stays at that maximum.
    const Getter trainsUndefined = [classic](const LevelData& l) {
        return classic(l).GetNumTrainsToSpawn(GameDifficulty(GameDifficulty::UNDEFINED));
    };
    const Getter balls = [classic](const LevelData& l) {
        return classic(l).GetTrainConstructionData(GameDifficulty(GameDifficulty::EASY)).m_numSpheresToSpawnWith;
    };
    const Getter shortest = [bonus](const LevelData& l) { return bonus(l).GetShortestSpawnInterval(); };
    const Getter longest = [bonus](const LevelData& l) { return bonus(l).GetLongestSpawnInterval(); };
    const Getter buildUp = [bonus](const LevelData& l) { return bonus(l).GetBuildUpSpawnInterval(); };
    const Getter mostTrains = [bonus](const LevelData& l) { return bonus(l).GetMaxAllowedTrains(); };
    const Getter mushrooms = [](const LevelData& l) {
        return dynamic_cast<const ZivadiduvLevelData&>(l).GetMushroomRespawnInterval();
    };
    const Getter streak = [track](const LevelData& l) { return track(l).m_colorSpawnStreak; };
    const Getter spacing = [track](const LevelData& l) { return track(l).m_lengthWhenNextTrainSpawns; };
    const Getter trackSpeed = [track](const LevelData& l) { return track(l).m_speed; };
    const Getter winSpeed = [razi](const LevelData& l) { return razi(l).GetWinTrain().m_speed; };
    const Getter bonusTime = [razi](const LevelData& l) { return razi(l).GetBonusTime(); };
    const struct
    {
        const char* mode;
        const char* text;
        Getter value;
        double expected;
    } cases[] = {
        // "0 (the default) never forces a spawn"; "0 or less turns forced spawns off".
        {"survival", "", forcedSpawn, 0.0},
        {"survival", "MaxSecondsUntilForceTrainToSpawn 0", forcedSpawn, 0.0},
        {"survival", "MaxSecondsUntilForceTrainToSpawn -5", forcedSpawn, -5.0},
        {"survival", "MinSecondsBeforeNextTrainCanSpawn 0", survivalGap, 0.0},
        // "Without a MinSecondsBeforeNextTrainCanSpawn key the field holds -1.0."
        {"classic", "", classicGap, -1.0},
        {"classic", "MinSecondsBeforeNextTrainCanSpawn -1.0", classicGap, -1.0},
        // Whole numbers are read as ParseInt reads them.
        {"classic", "NumTrainsToSpawn 12.5", trains, 12.0},
        {"classic", "NumTrainsToSpawn 5000", trains, 5000.0},
        // "1000 for an undefined difficulty".
        {"classic", "NumTrainsToSpawn 10", trainsUndefined, 1010.0},
        {"classic", "NumTrainsToSpawn 2147483647", trainsUndefined, 2147483647.0},
        {"classic", "TrainConstructionData {\nNumSpheresToSpawnWith 1500\n}", balls, 1500.0},
        // "No value is tested against a range": a missing interval is 0.0.
        {"rororuruvezuzu", "", shortest, 0.0},
        {"rororuruvezuzu", "ShortestSpawnInterval 0", shortest, 0.0},
        {"rororuruvezuzu", "LongestSpawnInterval 0", longest, 0.0},
        {"rororuruvezuzu", "BuildUpSpawnInterval 0", buildUp, 0.0},
        {"rororuruvezuzu", "MaxAllowedTrains 5000", mostTrains, 5000.0},
        {"zivadiduv", "MushroomRespawnInterval 0", mushrooms, 0.0},
        // "ColorSpawnStreak (a float, not range-checked)".
        {"radirazeroridur", "TrainTrack {\nColorSpawnStreak 25\n}", streak, 25.0},
        {"radirazeroridur", "TrainTrack {\nLengthWhenNextTrainSpawns 0\n}", spacing, 0.0},
        {"radirazeroridur", "TrainTrack {\nSpeed 2147483648\n}", trackSpeed, 2147483648.0},
        {"radirazeroridur", "WinTrain {\nSpeed 1000000000\n}", winSpeed, 1e9},
        {"radirazeroridur", "BonusTime 12.5", bonusTime, 12.0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.mode) + ": " + test.text);
        // The mode names both the folder and the level type, so the file must lie under
        // levels/<mode>/ for the call below to find it. An empty case text leaves a level with
        // just a MapPath, which is how the defaults are tested.
        m_data.Write(std::string("levels/") + test.mode + "/T.lvl", std::string("MapPath maps/Map01\n") + test.text + "\n");
        const std::unique_ptr<LevelData> level = CreateLevelData(Data("levels"), test.mode, "T.lvl");
        ASSERT_TRUE(level);
        EXPECT_EQ(level->GetName(), "T");
        EXPECT_EQ(level->GetRefusal(), "");
        // Narrows both sides to float and allows four units in the last place. At 2147483647 it
        // would therefore catch a wrap to a negative number rather than a difference of one.
        EXPECT_FLOAT_EQ(test.value(*level), test.expected);
        // Discards what this case logged; the lines themselves are not checked here.
        m_log.Take();
    }
}

// A train of more balls than the game holds in play could never be made:
// its level is refused, naming the line, and the bound as written.
TEST_F(LevelDataTest, ATrainOfMoreBallsThanTheGameHoldsIsRefusedWithItsLine)
{
    for (const char* mode : {"classic", "survival", "radirazeroridur"}) {
        // The same key sits in a different block depending on the mode, and the bound has to hold
        // in both.
        const char* block = std::string(mode) == "radirazeroridur" ? "TrainTrack" : "TrainConstructionData";
        m_data.Write(std::string("levels/") + mode + "/T.lvl",
                     std::string("MapPath maps/Map01\n") + block + " {\nNumSpheresToSpawnWith 4001\n}\n");
        const std::unique_ptr<LevelData> level = CreateLevelData(Data("levels"), mode, "T.lvl");
        // A refused level is still an object; callers tell it by its empty name and its refusal,
        // not by a null pointer.
        ASSERT_TRUE(level);
        EXPECT_EQ(level->GetName(), "") << mode;
        EXPECT_EQ(level->GetRefusal(), std::string("The level file 'levels/") + mode +
                                           "/T.lvl' could not be read: line 3: NumSpheresToSpawnWith 4001 is more "
                                           "balls than the game holds in play: at most 4000.");
        m_log.Take();
    }
}

// An include of a level file that cannot be loaded stops the level's load,
// with the red lines an include's failure has; the level is refused with
// the line and the fault, and the program goes on.
TEST_F(LevelDataTest, ALevelWhoseIncludeFailsIsRefusedWithItsLine)
{
    // Each file of the chain includes the next twice.
    for (int i = 0; i < 20; ++i) {
        // Including the next file twice doubles the text at each step: c0 would hold 2^20, about a
        // million, copies of c20's 17 bytes, far over the limit. The chain is just 21 files deep,
        // so the nesting limit of 64 is not what stops it.
        const std::string line = "#include \"c" + std::to_string(i + 1) + ".txt\"\n";
        m_data.Write("levels/classic/c" + std::to_string(i) + ".txt", line + line);
    }
    m_data.Write("levels/classic/c20.txt", "LevelMusic { a }\n");
    // The file itself exists and its first line is sound; the fault lies one level further down.
    m_data.Write("levels/classic/inner.txt", "LevelMusic { a }\n#include \"gone.txt\"\n");
    m_data.Write("levels/classic/broken.txt", "#include gone.txt\n");
    const struct
    {
        const char* include;
        const char* refusal;
        const char* red;
    } cases[] = {
        {"missing.txt", "line 2: Failed to include file missing.txt while parsing.",
         "Could not find included file 'missing.txt' in file 'levels/classic/T.lvl'."},
        {"T.lvl", "line 2: Failed to include file T.lvl while parsing: it forms a cycle or nests deeper than 64 files.",
         "Include of file 'T.lvl' in file 'levels/classic/T.lvl' was refused on line 2: it forms a cycle"},
        {"inner.txt", "line 2: Failed to include file inner.txt while parsing.",
         "Could not find included file 'gone.txt' in file 'levels/classic/inner.txt'."},
        {"broken.txt",
         "line 2: Failed to include file broken.txt while parsing: line 1: Couldn't find expected token-word \"\"\".",
         "Couldn't find expected token-word"},
        {"c0.txt", "line 2: Failed to include file c0.txt while parsing.",
         "with it the text would be more than the 65536 bytes a level file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.include);
        m_data.Write("levels/classic/T.lvl",
                     std::string("MapPath maps/Map01\n#include \"") + c.include + "\"\nLevelDisplayName x\n");
        const std::unique_ptr<LevelData> level = CreateLevelData(Data("levels"), "classic", "T.lvl");
        ASSERT_TRUE(level);
        EXPECT_EQ(level->GetName(), "");
        EXPECT_EQ(level->GetRefusal(), "The level file 'levels/classic/T.lvl' could not be read: " +
                                           std::string(c.refusal));
        // Kept in a variable because taking the log empties it and two checks follow.
        const std::vector<std::string> red = RedLines();
        // Looks for part of a line anywhere in the list, so neither the order of the red lines nor
        // the text around the part matters.
        const auto has = [&red](const std::string& part) {
            return std::any_of(red.begin(), red.end(),
                               [&part](const std::string& line) { return line.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(has(c.red)) << testing::PrintToString(red);
        EXPECT_TRUE(has("Failed to include file " + std::string(c.include) + " while parsing. (line 2 of "))
            << testing::PrintToString(red);
    }
}

// The level limit counts every byte read: a level whose own text is mostly
// a comment counts the comment, and its include the whole file. Together
// past the limit, the level is refused at the include's line; the same
// include beside a smaller comment is read.
TEST_F(LevelDataTest, TheLevelLimitCountsCommentsAndTheIncludesBytes)
{
    const std::string head = "MapPath maps/Map01\n#include \"inc.txt\"\nLevelDisplayName x\n";
    const auto withComment = [&head](std::size_t size) {
        return head + "/*" + std::string(size - head.size() - 5, 'c') + "*/\n";
    };
    const std::string include = "LevelMusic { a }\n";
    // Padded the same way to 55032 bytes: 17 for the LevelMusic line, 3 for the slashes and
    // newline, and 55012 of filler.
    m_data.Write("levels/classic/inc.txt", include + "//" + std::string(55032 - include.size() - 3, 'i') + "\n");
    // 30504 + 55032 = 85536 is over the limit although each file alone is under it. The second
    // size is 10504, which makes exactly 65536, so the limit itself is still allowed.
    const struct
    {
        std::size_t levelSize;
        const char* refusal;
    } cases[] = {
        {30504, "line 2: Failed to include file inc.txt while parsing: with it the text would be more than the 65536 "
                "bytes a level file may hold, and no later include is read."},
        {65536 - 55032, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelSize);
        m_data.Write("levels/classic/T.lvl", withComment(c.levelSize));
        // Confirms the size on disk before relying on it, since an extra byte in the second case
        // would turn an accepted level into a refused one.
        ASSERT_EQ(std::filesystem::file_size(m_data.Path() / "levels/classic/T.lvl"), c.levelSize);
        const std::unique_ptr<LevelData> level = CreateLevelData(Data("levels"), "classic", "T.lvl");
        ASSERT_TRUE(level);
        EXPECT_EQ(level->GetRefusal(), *c.refusal ? "The level file 'levels/classic/T.lvl' could not be read: " +
                                                        std::string(c.refusal)
                                                  : "");
        m_log.Take();
    }
}

#if QUIL_REPLACE_GLOBAL_NEW
// Memory running out while a level is read (the first region's heap told to
// have no block for the file's text) refuses the level naming the file as
// too big for the game, never as the allocator's exception. Only where the
// heap serves operator new: a sanitizer's allocator cannot be told to fail.
TEST_F(LevelDataTest, MemoryRunningOutWhileALevelIsReadRefusesItAsTooBigForTheGame)
{
    // 40020 bytes: above the 32 KiB from which requests are made to fail, yet below the 65536 a
    // level may hold, so the refusal can come only from memory and not from the size limit.
    const std::string big = "LevelMusic { a }\n//" + std::string(40000, 'm') + "\n";
    m_data.Write("levels/classic/big.txt", big);
    const struct
    {
        std::string level;
        const char* refusal;
        const char* red;
    } cases[] = {
        {"MapPath maps/Map01\n" + big, "it is too big for the game: there is not enough memory to read it.",
         "levels/classic/T.lvl' could not be read: it is too big for the game: there is not enough memory to read "
         "it."},
        {"MapPath maps/Map01\n#include \"big.txt\"\n",
         "line 2: Failed to include file big.txt while parsing: it is too big for the game: there is not enough "
         "memory to read it.",
         "Include of file 'big.txt' in file 'levels/classic/T.lvl' was refused on line 2: it is too big for the "
         "game: there is not enough memory to read it."},
    };
    for (const auto& c : cases) {
        m_data.Write("levels/classic/T.lvl", c.level);
        // Declared outside the inner block so that the level outlives the fault.
        std::unique_ptr<LevelData> level;
        {
            // The fault is active just while the level loads. Its destructor switches it off on
            // leaving the block, even by an exception, so the checks below and later tests can
            // allocate large blocks again.
            struct Fault
            {
                Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(32 * 1024); }
                ~Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(0); }
            } fault;
            level = CreateLevelData(Data("levels"), "classic", "T.lvl");
        }
        ASSERT_TRUE(level);
        EXPECT_EQ(level->GetRefusal(), "The level file 'levels/classic/T.lvl' could not be read: " +
                                           std::string(c.refusal));
        const std::vector<std::string> red = RedLines();
        EXPECT_TRUE(std::any_of(red.begin(), red.end(),
                                [&c](const std::string& line) { return line.find(c.red) != std::string::npos; }))
            << testing::PrintToString(red);
        // The exception's own name must not reach the log either, on whichever line.
        for (const std::string& line : red)
            EXPECT_EQ(line.find("bad_alloc"), std::string::npos) << line;
    }
}
#endif

// Every level the game ships is read whole.
TEST_F(LevelDataTest, EveryShippedLevelIsRead)
{
    // Reads the real data folder of the source tree, not the test folder; each file is copied over
    // before it is loaded.
    const std::filesystem::path levels = std::filesystem::path(QUIL_SOURCE_DIR) / "data/levels";
    int read = 0;
    for (const auto& mode : std::filesystem::directory_iterator(levels)) {
        // Files lying directly in the levels folder belong to no mode and are passed over.
        if (!mode.is_directory())
            continue;
        for (const auto& file : std::filesystem::directory_iterator(mode.path())) {
            const std::string name = mode.path().filename().string() + "/" + file.path().filename().string();
            // Keeps the mode folder in the path, because the folder name is also passed as the
            // mode. A new folder under data/levels therefore needs a mode that CreateLevelData
            // knows, or the check for null fails.
            m_data.Write("levels/" + name, ReadWholeFile(file.path()));
            const std::unique_ptr<LevelData> level =
                CreateLevelData(Data("levels"), mode.path().filename().string(), file.path().filename().string());
            ASSERT_TRUE(level) << name;
            // Does not end the test, so one run lists each refused level; a null level above stops
            // it at once.
            EXPECT_EQ(level->GetRefusal(), "") << name;
            ++read;
        }
    }
    // Without a lower bound the test would also pass on an empty folder.
    EXPECT_GT(read, 100);
}

TEST_F(LevelDataTest, ASyntaxErrorEmptiesTheNameWithOneRedLineAndTheProgramGoesOn)
{
    // The first text breaks a quoted string across a line, the second ends before its list is
    // closed. The second has a sound MapPath before the fault, and the name is emptied all the
    // same.
    for (const char* text : {"LevelDisplayName \"open\nquote\"\n", "MapPath maps/geb\nLevelMusic { a b\n"}) {
        const TestLevelData level = Read(text);
        EXPECT_FALSE(level.m_wasReadInFull) << text;
        EXPECT_EQ(level.GetName(), "") << text;
        const std::vector<std::string> red = RedLines();
        // Stops here if the count is wrong, since the next line indexes the first entry.
        ASSERT_EQ(red.size(), 1u) << text;
        EXPECT_NE(red[0].find("'GameDataPath:/levels/Sample.lvl' on line "), std::string::npos) << red[0];
    }
}
}
