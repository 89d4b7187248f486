/*
 * Checks the campaigns that GameCampaign::Create makes, both the stage-by-stage kind and the
 * free-play kind, against level and stage files written for each test. The first tests cover
 * creation by name, the level list, and the unlock and thumbnail tables built from it. The stage
 * progression tests then place a campaign at a stage and level, advance it, and compare its
 * position with the events and log lines recorded on the way. The recorders hand over what they
 * have gathered at each Take, so the order of steps and Takes decides which step a line is charged
 * to.
 */
#include "game/flow/GameCampaign.h"
#include "game/flow/GameCampaignLevelSelection.h"
#include "game/flow/GameCampaignStageProgression.h"
#include "graphics/TextureManager.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/core/HeapTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using CampaignTestSupport::CampaignEventRecorder;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
using CampaignEvents = std::vector<std::string>;

class GameCampaignTest : public CampaignTestSupport::CampaignTest
{
protected:
    // Stages of levels L<stage><level> on the maps M<stage>.
    void WriteGrid(const std::string& campaign, int stages, int levels)
    {
        std::vector<std::vector<std::string>> lines(stages);
        for (int stage = 0; stage < stages; ++stage)
            for (int level = 0; level < levels; ++level) {
                // The tables' tests read the stage from name[1] and the level from name[2], so
                // "L12" is stage 1, level 2. That holds only while both counts stay at ten or
                // below.
                const std::string name = "L" + std::to_string(stage) + std::to_string(level);
                WriteLevel(name, "M" + std::to_string(stage));
                lines[stage].push_back("Puzzle " + name + ".lvl");
            }
        WriteStages(campaign, lines);
    }
};

// The name is kept as it was typed, also in the stage file's path, while the difficulty is stored
// in one spelling: "easy" becomes "Easy" and "INSANE" becomes "Insane".
TEST_F(GameCampaignTest, CampaignsAreMadeFromTheTable)
{
    const struct
    {
        const char* name;
        const char* difficulty;
        bool isStageProgression;
        const char* displayName;
        const char* storedDifficulty;
    } cases[] = {
        {"Adventure", "", true, "", ""},
        {"Puzzle", "easy", true, "", "Easy"},
        {"classic", "Hard", false, "#FPClassic", "Hard"},
        {"SURVIVAL", "medium", false, "#FPEndless", "Medium"},
        {"radirazeroridur", "", false, "#FPRadirazeRorIdur", ""},
        {"Zivadiduv", "INSANE", false, "#FPOnslaught", "Insane"},
    };
    for (const auto& test : cases) {
        const std::unique_ptr<GameCampaign> campaign = GameCampaign::Create(test.name, test.difficulty);
        ASSERT_NE(campaign, nullptr) << test.name;
        EXPECT_EQ(dynamic_cast<GameCampaignStageProgression*>(campaign.get()) != nullptr, test.isStageProgression)
            << test.name;
        EXPECT_EQ(std::string(campaign->GetName()), test.name);
        EXPECT_EQ(campaign->GetStageFilePath(), std::string("levels/") + test.name + "Stages.txt");
        EXPECT_EQ(campaign->GetDisplayName(), test.displayName) << test.name;
        EXPECT_EQ(std::string(campaign->GetDifficulty()), test.storedDifficulty) << test.name;
        // The test body writes no stage file; a campaign is still made, with an empty level list.
        EXPECT_TRUE(campaign->GetLevelList().empty()) << test.name;
    }
    // A valid difficulty does not help a name the table lacks. "Endless" is part of a display key
    // above, but not a campaign name.
    for (const char* name : {"RororuruVezuzu", "Endless", ""})
        EXPECT_EQ(GameCampaign::Create(name, "Hard"), nullptr) << name;
}

TEST_F(GameCampaignTest, LevelListsUnlockTablesAndThumbnails)
{
    WriteGrid("Adventure", 3, 4);
    // Writes L00 again, now with a display name. The other levels have none and show their file
    // name instead, as L23 does below.
    WriteLevel("L00", "M0", "LevelDisplayName \"Palm Grove\"\n");
    const std::unique_ptr<GameCampaign> campaign = GameCampaign::Create("Adventure", "");
    const GameCampaign::LevelList& list = campaign->GetLevelList();
    // Three stages of four levels, listed stage by stage: the index is stage * 4 + level, so entry
    // 11 is L23.
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].first, "L00");
    EXPECT_EQ(list[0].second.GetStringVersion(), "Palm Grove");
    EXPECT_EQ(list[11].first, "L23");
    EXPECT_EQ(list[11].second.GetStringVersion(), "L23");

    // The table holds all twelve levels, locked ones too. Stage and level are each held to their
    // own limit, so L00 to L02 and L10 to L12 are open, while L03 stays locked although its stage
    // comes before stage 1.
    const GameCampaign::UnlockTable upTo = campaign->GetLevelListUpTo(1, 2);
    ASSERT_EQ(upTo.size(), 12u);
    for (const auto& [name, isUnlocked] : upTo) {
        const bool expected = name[1] <= '1' && name[2] <= '2';
        EXPECT_EQ(isUnlocked, expected) << name;
    }

    // Map names match in any case, "maps/m1" against M1, and a map that no level uses opens
    // nothing.
    const GameCampaign::UnlockTable byMap = campaign->GetLevelListUsingMaps({"maps/m1", "maps/Elsewhere"});
    for (const auto& [name, isUnlocked] : byMap)
        EXPECT_EQ(isUnlocked, name[1] == '1') << name;
    // The profile's first map is kept with its closing slash.
    for (const auto& [name, isUnlocked] : campaign->GetLevelListUsingMaps({"maps/M1/"}))
        EXPECT_EQ(isUnlocked, name[1] == '1') << name;

    // The picture comes from the folder of the level's map, so L13 gets the one of M1.
    const std::map<std::string, const Texture*> thumbnails = campaign->GetLevelThumbnails();
    ASSERT_EQ(thumbnails.size(), 12u);
    EXPECT_EQ(theTextureManager->GetNameForTexture(thumbnails.at("L13")),
              QuilPath("GameDataPath", "maps/M1/thumb_back_01"));
}

#if QUIL_REPLACE_GLOBAL_NEW
// A mod's level's entry in the campaign's tables is the mods': with their
// part of the memory full, the tables hold the game's levels, the first of
// the mod's left out is named with why and the rest are counted.
TEST_F(GameCampaignTest, AModsLevelsTheirPartCannotHoldAreLeftOutOfTheTablesAndNamed)
{
    WriteGrid("Adventure", 2, 2);
    // One manifest line, the size and then the name. The size is read from the file just written,
    // so the two agree.
    const auto size = [this](const char* name) {
        return std::to_string(std::filesystem::file_size(m_data.Path() / name)) + " " + name + "\n";
    };
    // L01 and L11 are left off the manifest, which makes them the mods' levels; L00 and L10 stay
    // the game's.
    ServeWithManifest(size("levels/AdventureStages.txt") + size("levels/Puzzle/L00.lvl") +
                      size("levels/Puzzle/L10.lvl"));
    const std::unique_ptr<GameCampaign> campaign = GameCampaign::Create("Adventure", "");
    // Asked for while the mods' part still has room, so the list has all four levels and only the
    // tables made later fall short.
    ASSERT_EQ(campaign->GetLevelList().size(), 4u);
    LogRecorder log;
    // Declared outside the block because they are checked after it, once the taken memory has been
    // given back.
    GameCampaign::UnlockTable unlocked;
    std::map<std::string, const Texture*> thumbnails;
    {
        const HeapTestSupport::ModsPartTaken taken(0);
        unlocked = campaign->GetLevelListUpTo(1, 1);
        thumbnails = campaign->GetLevelThumbnails();
    }
    // Limits of 1 and 1 would open all four levels. The two left out are absent from the table,
    // not entered as locked.
    EXPECT_EQ(unlocked, (GameCampaign::UnlockTable{{"L00", true}, {"L10", true}}));
    EXPECT_EQ(thumbnails.size(), 2u);
    EXPECT_EQ(thumbnails.count("L10"), 1u);
    std::vector<std::string> red;
    for (const LogEntry& entry : log.Take())
        if (entry.colour == "red")
            red.push_back(entry.text);
    const std::string why = ": the mods' part of MEM1 is full: the mods' files keep all of the ";
    ASSERT_EQ(red.size(), 2u) << testing::PrintToString(red);
    // rfind from position 0 can match only at the very start, so a result of 0 means the line
    // begins with this text. The one "after it" is L11.
    EXPECT_EQ(red[0].rfind("Error: the mods' level levels/Puzzle/L01.lvl of levels/AdventureStages.txt and the 1 "
                           "after it are left out of the unlocked levels" + why,
                           0),
              0u)
        << red[0];
    EXPECT_EQ(red[1].rfind("Error: the mods' level levels/Puzzle/L01.lvl of levels/AdventureStages.txt and the 1 "
                           "after it are left out of the thumbnails" + why,
                           0),
              0u)
        << red[1];
}
#endif

class StageProgressionTest : public GameCampaignTest
{
protected:
    // Stage 0: three levels and a bonus level; stage 1: two levels.
    void SetUp() override
    {
        GameCampaignTest::SetUp();
        for (const char* name : {"A", "B", "C", "Bonus", "D", "E"})
            WriteLevel(name, "M0");
        WriteStages("Puzzle", {{"Puzzle A.lvl", "Puzzle B.lvl", "Puzzle C.lvl", "bonus Puzzle Bonus.lvl"},
                               {"Puzzle D.lvl", "Puzzle E.lvl"}});
        std::unique_ptr<GameCampaign> campaign = GameCampaign::Create("Puzzle", "");
        // The cast is unchecked and relies on "Puzzle" being a stage progression, as the table
        // test shows. Ownership passes from one pointer to the other.
        m_campaign.reset(static_cast<GameCampaignStageProgression*>(campaign.release()));
    }

    void CollectJars(int count)
    {
        // Replaces the stage's jars instead of adding to them.
        theStats->FindOrCreateCanopicJarsCollectedForStage(0) = std::vector<std::string>(count, "Jar");
    }

    std::string Position() const
    {
        return std::to_string(m_campaign->GetStageNumber()) + "," + std::to_string(m_campaign->GetLevelNumber());
    }

    std::unique_ptr<GameCampaignStageProgression> m_campaign;
    // LevelComplete and NewLevel are watched so that the exact comparisons below also prove that
    // advancing fires neither.
    CampaignEventRecorder m_events{{"LevelAdvanced", "LevelComplete", "NewLevel"}};
    LogRecorder m_log;
};

TEST_F(StageProgressionTest, EnoughJarsOpenTheBonusLevel)
{
    CollectJars(4);
    m_campaign->SetStageAndLevel(0, 2);
    // Level 2 is the last ordinary level, but with four jars the bonus level is still to come, so
    // the stage has not ended.
    EXPECT_TRUE(m_campaign->IsAtLastLevelOfStage());
    EXPECT_FALSE(m_campaign->IsAtEndOfStage());
    EXPECT_TRUE(m_campaign->AdvanceLevel(false));
    EXPECT_EQ(Position(), "0,-1");
    EXPECT_EQ(m_campaign->GetCurrentLevelData()->GetName(), "Bonus");
    EXPECT_FALSE(m_campaign->IsAtLastLevelOfStage());
    EXPECT_TRUE(m_campaign->IsAtEndOfStage());
    EXPECT_TRUE(m_campaign->AdvanceLevel(false));
    EXPECT_EQ(Position(), "1,0");
    // The bonus level's index is -1 as a signed number, and the event carries it unsigned, as
    // 4294967295. Placing the campaign with SetStageAndLevel fired nothing.
    EXPECT_EQ(m_events.Take(),
              (CampaignEvents{"LevelAdvanced StageNum=0 LevelNum=4294967295", "LevelAdvanced StageNum=1 LevelNum=0"}));
}

TEST_F(StageProgressionTest, TooFewJarsGoStraightToTheNextStage)
{
    CollectJars(3);
    m_campaign->SetStageAndLevel(0, 2);
    // One jar fewer than in the test above, and the same position now ends the stage.
    EXPECT_TRUE(m_campaign->IsAtEndOfStage());
    EXPECT_FALSE(m_campaign->IsAtEndOfGame());
    EXPECT_TRUE(m_campaign->AdvanceLevel(false));
    EXPECT_EQ(Position(), "1,0");
    EXPECT_EQ(m_events.Take(), CampaignEvents{"LevelAdvanced StageNum=1 LevelNum=0"});
}

TEST_F(StageProgressionTest, PastTheLastStage)
{
    m_campaign->SetStageAndLevel(1, 1);
    EXPECT_TRUE(m_campaign->IsAtEndOfGame());
    // With true the campaign stays where it is, but LevelAdvanced is still fired, with the
    // unchanged position.
    EXPECT_TRUE(m_campaign->AdvanceLevel(true));
    EXPECT_EQ(Position(), "1,1");
    EXPECT_TRUE(m_campaign->AdvanceLevel(false));
    EXPECT_EQ(Position(), "2,0");
    EXPECT_EQ(m_events.Take(),
              (CampaignEvents{"LevelAdvanced StageNum=1 LevelNum=1", "LevelAdvanced StageNum=2 LevelNum=0"}));

    // The position 2,0 lies one past the last stage: there is no level data, a further advance is
    // refused without an event, and the stage texts can still be asked for.
    EXPECT_EQ(m_campaign->GetCurrentLevelData(), nullptr);
    EXPECT_FALSE(m_campaign->IsAtLastLevelOfStage());
    EXPECT_TRUE(m_campaign->IsAtEndOfStage());
    EXPECT_TRUE(m_campaign->IsAtEndOfGame());
    EXPECT_FALSE(m_campaign->AdvanceLevel(false));
    EXPECT_EQ(m_events.Take(), CampaignEvents{});
    EXPECT_EQ(m_campaign->GetStageStory(2), "The story is you win");
    EXPECT_EQ(m_campaign->GetStageTitle(7), "#Stage 7");
    EXPECT_EQ(m_campaign->GetStageTransitionTextureNameRoot(2), "");
    EXPECT_EQ(m_campaign->GetStageStory(0), "Story");
}

TEST_F(StageProgressionTest, InvalidPositionsFallBack)
{
    // A bad stage falls back to 0,0 and drops the level asked for, while a bad level keeps its
    // stage: 1,2 becomes 1,0. The message prints the stage as signed, so 0xFFFFFFFF reads -1.
    const struct
    {
        unsigned int stage;
        unsigned int level;
        const char* position;
        const char* message;
    } cases[] = {
        {0, 2, "0,2", nullptr},
        {2, 1, "0,0", "Tried to load invalid stage 2 in the Puzzle campaign"},
        {1, 2, "1,0", "Tried to load invalid level 2 in stage 1 in the Puzzle campaign"},
        {0xFFFFFFFFu, 0, "0,0", "Tried to load invalid stage -1 in the Puzzle campaign"},
    };
    for (const auto& test : cases) {
        m_campaign->SetStageAndLevel(test.stage, test.level);
        EXPECT_EQ(Position(), test.position) << test.stage << "," << test.level;
        const std::vector<LogEntry> expected =
            test.message ? std::vector<LogEntry>{{"red", test.message}} : std::vector<LogEntry>{};
        EXPECT_EQ(m_log.Take(), expected);
    }
    // The bonus level's index passes.
    m_campaign->SetStageAndLevel(0, 0xFFFFFFFFu);
    // No jars are collected in this test, so setting the position directly does not ask for them.
    EXPECT_EQ(Position(), "0,-1");
    EXPECT_EQ(m_campaign->GetCurrentLevelName(), "Bonus");
}

TEST_F(GameCampaignTest, FreePlayHasNoNextLevel)
{
    WriteGrid("classic", 2, 2);
    const std::unique_ptr<GameCampaign> campaign = GameCampaign::Create("classic", "");
    auto& selection = static_cast<GameCampaignLevelSelection&>(*campaign);
    // Levels are found in any case, and an unknown name gives null.
    EXPECT_EQ(selection.FindLevelData("l11")->GetName(), "L11");
    EXPECT_EQ(selection.FindLevelData("Nope"), nullptr);

    int endGames = 0;
    // Takes the place of the "EndGame" command and counts its runs. The counter is captured by
    // reference, so it is declared first.
    QuilCommand endGame(
        "EndGame", [&endGames](const std::string&) { ++endGames; }, {}, "", "");
    CampaignEventRecorder events({"LevelAdvanced", "LevelComplete"});
    for (bool stay : {false, true}) {
        EXPECT_TRUE(campaign->AdvanceLevel(stay));
        EXPECT_EQ(campaign->GetStageNumber(), 0);
        EXPECT_FALSE(campaign->IsAtEndOfStage());
        EXPECT_FALSE(campaign->IsAtEndOfGame());
    }
    // Advancing ends the game once for each call, whether told to stay or not.
    EXPECT_EQ(endGames, 2);
    EXPECT_EQ(events.Take(), CampaignEvents{});
    EXPECT_FALSE(campaign->OnEndAdvanceToPlaying());
}
} // namespace
