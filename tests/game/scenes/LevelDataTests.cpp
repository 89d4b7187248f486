#include "core/Random.h"
#include "game/flow/CreateLevelData.h"
#include "tests/GameRun.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Data;
using SceneTestSupport::TestLevelData;

namespace
{
class LevelDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    void TearDown() override
    {
        Random::SetSourceForTesting({});
        SceneDataTest::TearDown();
    }

    TestLevelData Read(const std::string& text, const std::string& name = "levels/Sample.lvl")
    {
        m_data.Write(name, text);
        return TestLevelData(Data(name));
    }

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
    const TestLevelData level = Read("// nothing but a comment\n");
    EXPECT_TRUE(level.m_wasReadInFull);
    EXPECT_EQ(level.GetName(), "Sample");
    EXPECT_EQ(level.GetDisplayName(), "Sample");
    EXPECT_EQ(level.GetTrackFileName(), "path.zr3trk");
    EXPECT_TRUE(level.GetPathToMapFolder().IsEmpty());
    EXPECT_TRUE(level.GetLevelMusic().empty());
    EXPECT_EQ(level.PickLevelMusic(), "");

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
    EXPECT_EQ(level.GetLevelMusic(), std::vector<std::string>{"Desert"});
}

TEST_F(LevelDataTest, TheMapPathIsGroomedUnderTheGameDataAndKeptInside)
{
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
        EXPECT_EQ(level.GetPathToMapFolder().GetBasePath(), test.folder[0] ? "GameDataPath" : "") << test.written;
        EXPECT_EQ(RedLines().size(), test.folder[0] ? 0u : 1u) << test.written;
    }
    const TestLevelData level = Read("TrackFile ../../outside.zr3trk\n");
    EXPECT_EQ(level.GetTrackFileName(), "path.zr3trk");
    ASSERT_EQ(RedLines().size(), 1u);
}

TEST_F(LevelDataTest, LevelMusicListsAndPicks)
{
    int draws = 0;
    Random::SetSourceForTesting([&draws] {
        ++draws;
        return 7;
    });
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
        draws = 0;
        EXPECT_EQ(level.PickLevelMusic(), test.picked) << test.text;
        EXPECT_EQ(draws, test.draws) << test.text;
    }
}

TEST_F(LevelDataTest, AWordListTakesABraceTouchingAWordAsPartOfIt)
{
    const TestLevelData level = Read("Words { a b}\n c }\nWords { d }");
    EXPECT_TRUE(level.m_wasReadInFull);
    EXPECT_EQ(level.m_words, (std::vector<std::string>{"a", "b}", "c", "d"}));

    const TestLevelData noBeginning = Read("Words a }");
    EXPECT_FALSE(noBeginning.m_wasReadInFull);
    EXPECT_EQ(RedLines(), std::vector<std::string>{"Error parsing level data file GameDataPath:/levels/Sample.lvl, allowable "
                                             "treasure flavors block missing beginning '{'."});
    const TestLevelData noEnding = Read("Words { a b}");
    EXPECT_FALSE(noEnding.m_wasReadInFull);
    EXPECT_EQ(noEnding.m_words, (std::vector<std::string>{"a", "b}"}));
    EXPECT_EQ(RedLines(), std::vector<std::string>{"Error parsing level data file GameDataPath:/levels/Sample.lvl, allowable "
                                             "treasure flavors block missing ending '}'."});
    // The level stays readable: only its block failed.
    EXPECT_EQ(noEnding.GetName(), "Sample");
}

// Every number of each mode's first level set far out of its range: the
// level is refused, naming the line and the key, before a train runs a
// million times round its track in one step. The colour streaks are
// clamped into their range instead, with a warning.
TEST_F(LevelDataTest, EachNumberOfALevelFileIsRangeChecked)
{
    const std::regex number(R"((\n[ \t]*)([A-Za-z]+)([ \t]+)(-?[0-9.]+))");
    for (const char* mode : {"classic", "puzzle", "survival", "zivadiduv", "rororuruvezuzu", "radirazeroridur"}) {
        const std::string text =
            ReadWholeFile(std::filesystem::path(QUIL_SOURCE_DIR) / "data/levels" / mode / "Level01.lvl");
        int checked = 0;
        for (auto at = std::sregex_iterator(text.begin(), text.end(), number); at != std::sregex_iterator(); ++at) {
            const std::smatch& found = *at;
            const std::string key = found[2];
            const int line = 2 + static_cast<int>(std::count(text.begin(), text.begin() + found.position(0), '\n'));
            for (const char* value : {"1000000000", "2147483648", "-2147483649"}) {
                SCOPED_TRACE(std::string(mode) + " line " + std::to_string(line) + ": " + key + " " + value);
                std::string damaged = text;
                damaged.replace(static_cast<std::size_t>(found.position(4)), found.length(4), value);
                m_data.Write(std::string("levels/") + mode + "/Level01.lvl", damaged);
                const std::unique_ptr<LevelData> level =
                    CreateLevelData(Data("levels"), mode, "Level01.lvl");
                ASSERT_TRUE(level);
                const std::vector<LogEntry> log = m_log.Take();
                const bool isWarned = std::any_of(log.begin(), log.end(), [&key](const LogEntry& entry) {
                    return entry.colour == "other" && entry.text.find(key + " must be") != std::string::npos;
                });
                if (key.find("ColorSpawnStreak") == 0 && mode != std::string("radirazeroridur") &&
                    level->GetRefusal().empty()) {
                    EXPECT_TRUE(isWarned);
                    continue;
                }
                // A negative offset has a line of its own and is left out.
                if (key == "TrackSegmentOffset" && value[0] == '-')
                    continue;
                EXPECT_EQ(level->GetName(), "");
                const std::string refusal = "The level file 'levels/" + std::string(mode) +
                                            "/Level01.lvl' could not be read: line " + std::to_string(line) + ": " +
                                            key + " ";
                EXPECT_EQ(level->GetRefusal().rfind(refusal, 0), 0u) << level->GetRefusal();
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << mode;
    }
}

// The ranges take every level the game ships.
TEST_F(LevelDataTest, EveryShippedLevelIsWithinTheRanges)
{
    const std::filesystem::path levels = std::filesystem::path(QUIL_SOURCE_DIR) / "data/levels";
    int read = 0;
    for (const auto& mode : std::filesystem::directory_iterator(levels)) {
        if (!mode.is_directory())
            continue;
        for (const auto& file : std::filesystem::directory_iterator(mode.path())) {
            const std::string name = mode.path().filename().string() + "/" + file.path().filename().string();
            m_data.Write("levels/" + name, ReadWholeFile(file.path()));
            const std::unique_ptr<LevelData> level =
                CreateLevelData(Data("levels"), mode.path().filename().string(), file.path().filename().string());
            ASSERT_TRUE(level) << name;
            EXPECT_EQ(level->GetRefusal(), "") << name;
            ++read;
        }
    }
    EXPECT_GT(read, 100);
}

TEST_F(LevelDataTest, ASyntaxErrorEmptiesTheNameWithOneRedLineAndTheProgramGoesOn)
{
    for (const char* text : {"LevelDisplayName \"open\nquote\"\n", "MapPath maps/geb\nLevelMusic { a b\n"}) {
        const TestLevelData level = Read(text);
        EXPECT_FALSE(level.m_wasReadInFull) << text;
        EXPECT_EQ(level.GetName(), "") << text;
        const std::vector<std::string> red = RedLines();
        ASSERT_EQ(red.size(), 1u) << text;
        EXPECT_NE(red[0].find("'GameDataPath:/levels/Sample.lvl' on line "), std::string::npos) << red[0];
    }
}
}
