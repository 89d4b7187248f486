#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"
#include "game/scenes/LevelData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/core/HeapTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
using StageNames = std::vector<std::string>;
using Stages = std::vector<std::unique_ptr<StageData>>;

// Levels that read without a word: Puzzle levels that name their map, a
// Rororuru Vezuzu level with its own music; and a Puzzle file its reader
// cannot read.
class StagesParserTest : public SceneTestSupport::SceneDataTest
{
protected:
    void SetUp() override
    {
        SceneDataTest::SetUp();
        for (const char* name : {"P1", "P2", "P3"})
            m_data.Write(std::string("levels/Puzzle/") + name + ".lvl", "MapPath maps/geb\n");
        // The host's folders are case-sensitive, the disc's are not.
        m_data.Write("levels/PUZZLE/P2.lvl", "MapPath maps/geb\n");
        m_data.Write("levels/puzzle/P3.lvl", "MapPath maps/geb\n");
        m_data.Write("levels/Puzzle/bonus", "MapPath maps/geb\n");
        m_data.Write("levels/Puzzle/Broken.lvl", "Ammo { red\n");
        m_data.Write("levels/RororuruVezuzu/B1.lvl", "LevelMusic Drums LevelLengthSeconds 60\n");
    }

    bool Parse(const std::string& text)
    {
        m_data.Write("levels/TestStages.txt", text);
        StagesParser parser(m_stages);
        return parser.Parse("levels/TestStages.txt");
    }

    // The level names of a stage, in order.
    StageNames Levels(unsigned int stage) const
    {
        StageNames names;
        for (unsigned int level = 0; level < m_stages[stage]->GetNumLevels(); ++level)
            names.push_back(m_stages[stage]->GetLevelData(level).GetName());
        return names;
    }

    std::vector<LogEntry> RedLines()
    {
        std::vector<LogEntry> red;
        for (const LogEntry& entry : m_log.Take())
            if (entry.colour == "red")
                red.push_back(entry);
        return red;
    }

    Stages m_stages;
    LogRecorder m_log;
};

TEST_F(StagesParserTest, StagesWithTheirLevelsTextsAndMusic)
{
    EXPECT_TRUE(Parse("Stage\n{\n  Title \"#Stage1Title\"\n  Story \"First\"\n  story \"#Stage1Story\"\n"
                      "  TransitionTextureNameRoot Door01\n  LevelMusic { Calm Dunes }\n"
                      "  Puzzle P1.lvl\n  PUZZLE \\P2.lvl\\\n  Puzzle bonus\n  bonus RororuruVezuzu B1.lvl\n}\n"
                      "sTaGe { puzzle P3.lvl }\n"));
    EXPECT_EQ(RedLines(), std::vector<LogEntry>{});
    ASSERT_EQ(m_stages.size(), 2u);

    const StageData& first = *m_stages[0];
    EXPECT_EQ(Levels(0), (StageNames{"P1", "P2", "bonus"}));
    EXPECT_EQ(first.GetLevelData(0).GetLevelFile(), QuilPath("GameDataPath", "levels/Puzzle/P1.lvl"));
    ASSERT_NE(first.GetBonusLevel(), nullptr);
    EXPECT_EQ(first.GetBonusLevel()->GetName(), "B1");
    EXPECT_EQ(first.GetBonusLevel()->GetModeName(), std::string("RororuruVezuzu"));
    EXPECT_EQ(first.GetTitle(), "#Stage1Title");
    EXPECT_EQ(first.GetStory(), "#Stage1Story");
    EXPECT_EQ(first.GetTransitionTextureNameRoot(), "Door01");
    EXPECT_EQ(first.GetLevelData(2).GetLevelMusic(), (StageNames{"Calm", "Dunes"}));
    EXPECT_EQ(first.GetBonusLevel()->GetLevelMusic(), StageNames{"Drums"});
    EXPECT_EQ(first.FindLevelIndex("p2"), 1);
    EXPECT_EQ(first.FindLevelIndex("p2", "puzzle"), 1);
    // Each mode has its own levels of the same names.
    EXPECT_EQ(first.FindLevelIndex("p2", "Classic"), -1);
    EXPECT_EQ(first.FindLevelIndex("B1"), -1);

    const StageData& second = *m_stages[1];
    EXPECT_EQ(Levels(1), StageNames{"P3"});
    EXPECT_EQ(second.GetBonusLevel(), nullptr);
    EXPECT_EQ(second.GetStory(), "Story");
    EXPECT_EQ(second.GetTitle(), "");
    EXPECT_EQ(second.GetLevelData(0).GetLevelMusic(), StageNames{});
}

TEST_F(StagesParserTest, ABadEntryCostsOnlyItself)
{
    EXPECT_TRUE(Parse("Chapter { Puzzle P1.lvl }\n"
                      "Stage { bonus Puzzle P1.lvl }\n"
                      "Stage {\n  Puzzle P2.lvl\n  Puzzle Broken.lvl\n  Sparkle P1.lvl\n"
                      "  bonus Puzzle P1.lvl\n  Bonus Puzzle P3.lvl\n}\n"));
    ASSERT_EQ(m_stages.size(), 1u);
    EXPECT_EQ(Levels(0), StageNames{"P2"});
    EXPECT_EQ(m_stages[0]->GetBonusLevel()->GetName(), "P3");
    const std::vector<LogEntry> red = RedLines();
    ASSERT_EQ(red.size(), 6u);
    EXPECT_EQ(red[0].text, "Error in stage file levels/TestStages.txt, expected Stage block, found Chapter.");
    EXPECT_EQ(red[1].text,
              "Error line 2, parsing stage file levels/TestStages.txt, stage found with no level entries.");
    // The reader's own line about the broken file, then the stage's, which
    // says what is wrong with the file rather than that it is missing.
    EXPECT_EQ(red[3].text, "Error line 6, level Puzzle Broken.lvl for stage 0: The level file "
                           "'levels/Puzzle/Broken.lvl' could not be read: line 1: Couldn't find expected '}' character.");
    EXPECT_EQ(red[4].text, "Error line 7, Could not find level Sparkle P1.lvl for stage 0.");
    EXPECT_EQ(red[5].text, "Error line 9, Bonus level already defined for stage 0. Only one allowed per stage.");
}

TEST_F(StagesParserTest, BrokenBlocksAndMissingFiles)
{
    const struct
    {
        std::string text;
        size_t stages;
        std::string message;
    } cases[] = {
        {"Stage Puzzle\nStage { Puzzle P1.lvl }\n", 1,
         "Error parsing level data file levels/TestStages.txt, train construction data block missing beginning '{'."},
        {"Stage { Puzzle P1.lvl }\nStage { Puzzle P2.lvl\n", 2,
         "Error line 2, parsing level data file levels/TestStages.txt, data block missing ending '}'."},
        {"Stage { Puzzle P1.lvl }\nStage { Story Unquoted Puzzle P2.lvl }\n", 1,
         "Error in stage file levels/TestStages.txt on line 2: Couldn't find expected token-word \"\"\"."},
    };
    for (const auto& test : cases) {
        m_stages.clear();
        EXPECT_FALSE(Parse(test.text)) << test.text;
        EXPECT_EQ(m_stages.size(), test.stages) << test.text;
        const std::vector<LogEntry> red = RedLines();
        ASSERT_FALSE(red.empty()) << test.text;
        EXPECT_EQ(red[0].text, test.message) << test.text;
    }

    // A file without stages costs its campaign every page: it is named.
    m_stages.clear();
    StagesParser parser(m_stages);
    EXPECT_FALSE(parser.Parse("levels/NoSuchStages.txt"));
    EXPECT_TRUE(m_stages.empty());
    using ConsoleTestSupport::Red;
    EXPECT_EQ(RedLines(), std::vector<LogEntry>{Red("Error: stage file levels/NoSuchStages.txt could not be read; "
                                                    "its campaign has no stages.\n")});
    for (const char* empty : {"", "\n  \n", "// no stage yet\n"}) {
        EXPECT_FALSE(Parse(empty)) << empty;
        EXPECT_TRUE(m_stages.empty());
        EXPECT_EQ(RedLines(), std::vector<LogEntry>{Red("Error: stage file levels/TestStages.txt holds no stage; its "
                                                        "campaign has no stages.\n")})
            << empty;
    }
}

// Each level line reads its level file, and the campaign keeps what it read:
// a file of ten thousand lines ran the game out of its heap. The most a
// file may name are read; the line after them is reported, and the stages
// before it stay.
TEST_F(StagesParserTest, AFileNamingMoreLevelsThanTheMostIsReadUpToTheLineThatPassesIt)
{
    std::string most;
    for (int level = 0; level < StagesParser::MOST_LEVELS; ++level)
        most += "Puzzle P1.lvl\n";
    EXPECT_TRUE(Parse("Stage {\n" + most + "}\n"));
    EXPECT_EQ(RedLines(), std::vector<LogEntry>{});
    ASSERT_EQ(m_stages.size(), 1u);
    EXPECT_EQ(m_stages[0]->GetNumLevels(), static_cast<unsigned int>(StagesParser::MOST_LEVELS));

    m_stages.clear();
    std::string lines;
    for (int level = 0; level < 10000; ++level)
        lines += "Puzzle P1.lvl\n";
    EXPECT_FALSE(Parse("Stage {\nPuzzle P2.lvl\nbonus Puzzle P3.lvl\n}\nStage {\n" + lines + "}\n"));
    ASSERT_EQ(m_stages.size(), 1u);
    EXPECT_EQ(Levels(0), StageNames{"P2"});
    using ConsoleTestSupport::Red;
    EXPECT_EQ(RedLines(), std::vector<LogEntry>{Red("Error in stage file levels/TestStages.txt on line 1004: it names "
                                                    "more than 1000 levels, the most a stage file may")});
}

// A level is the game's where the game's own lists would have it: one of the
// game's level files, named once. A mod's level file, or one of the game's
// that a mod's stage file names again, is the mods'. When the mods' part of
// the memory is full, a game's stage file naming a mod's levels (replaced
// files, say) loses them alone: the first is named with why, the rest are
// counted, and the game's levels after them are read.
TEST_F(StagesParserTest, AModsLevelsAreTheModsAndThoseTheirPartCannotHoldAreLeftOutAndNamed)
{
    const std::string games = "Stage {\n  Puzzle P1.lvl\n  Puzzle M1.lvl\n  Puzzle M2.lvl\n  Puzzle M3.lvl\n"
                              "  Puzzle P2.lvl\n}\n";
    m_data.Write("levels/GameStages.txt", games);
    for (const char* name : {"M1", "M2", "M3"})
        m_data.Write(std::string("levels/Puzzle/") + name + ".lvl", "MapPath maps/geb\n");
    ServeWithManifest("17 levels/Puzzle/P1.lvl\n17 levels/Puzzle/P2.lvl\n" + std::to_string(games.size()) +
                      " levels/GameStages.txt\n");

    EXPECT_TRUE(Parse("Stage {\n  Puzzle P1.lvl\n  Puzzle M1.lvl\n  Puzzle P1.lvl\n  Puzzle P2.lvl\n}\n"));
    ASSERT_EQ(m_stages.size(), 1u);
    std::vector<bool> isMods;
    for (unsigned int level = 0; level < m_stages[0]->GetNumLevels(); ++level)
        isMods.push_back(m_stages[0]->GetLevelData(level).IsModsLevel());
    EXPECT_EQ(isMods, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(RedLines(), std::vector<LogEntry>{});

#if QUIL_REPLACE_GLOBAL_NEW
    m_stages.clear();
    {
        const HeapTestSupport::ModsPartTaken taken(0);
        EXPECT_TRUE(StagesParser(m_stages).Parse("levels/GameStages.txt"));
    }
    ASSERT_EQ(m_stages.size(), 1u);
    EXPECT_EQ(Levels(0), (StageNames{"P1", "P2"}));
    const std::vector<LogEntry> red = RedLines();
    ASSERT_EQ(red.size(), 2u) << testing::PrintToString(red);
    EXPECT_EQ(red[0].text.rfind("Error line 4, level Puzzle M1.lvl for stage 0 is left out: the mods' part of MEM1 is "
                                "full: the mods' files keep all of the ",
                                0),
              0u)
        << red[0].text;
    EXPECT_EQ(red[1].text, "Error in stage file levels/GameStages.txt: 2 more of the mods' levels it names after line "
                           "4 are left out unread, as that one was.\n");
#endif
}
} // namespace
