/*
 * Drives the level-select managers with the events of the arrows and thumbnails, and checks the
 * events they send back. A campaign is made from level files written for the test, a manager is
 * built over it, and later events turn, resend or choose from a page of two neighbouring levels.
 * The fixture's recorder gathers the replies until Take empties it, so those sent while a manager
 * is being built turn up in the next Take unless they are taken first.
 */
#include "game/flow/FreeplayLevelSelectUIManager.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/LevelSelectUIManager.h"
#include "game/flow/PuzzleLevelSelectUIManager.h"
#include "tests/game/flow/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CampaignTestSupport::CampaignEventRecorder;

namespace
{
using PageEvents = std::vector<std::string>;

// Only the managers' replies are recorded. The arrow, thumbnail and resend events that the tests
// fire themselves are left out, so the counts and the exact comparisons below hold nothing but
// answers. A new reply has to be added here, or the checks that nothing was sent would miss it.
const std::vector<std::string> PAGE_EVENTS = {
    "PopulateFreeplayModeSelectedData", "PopulateLeftFreeplayThumbnailData", "PopulateRightFreeplayThumbnailData",
    "HideLeftFreeplayThumbnailLock",    "ShowLeftFreeplayThumbnailLock",     "HideRightFreeplayThumbnailLock",
    "ShowRightFreeplayThumbnailLock",   "PopulateLeftPuzzleThumbnailData",   "PopulateRightPuzzleThumbnailData",
    "HideLeftPuzzleThumbnailLock",      "ShowLeftPuzzleThumbnailLock",       "HideRightPuzzleThumbnailLock",
    "ShowRightPuzzleThumbnailLock",     "OnSelectedCampaignLevel",           "SelectFreeplayCampaign"};

class LevelSelectUIManagerTest : public CampaignTestSupport::CampaignTest
{
protected:
    // One stage of the named levels, all on the map M.
    std::unique_ptr<GameCampaign> MakeCampaign(const std::string& name, const std::vector<std::string>& levels)
    {
        std::vector<std::string> lines;
        for (const std::string& level : levels) {
            WriteLevel(level, "M");
            lines.push_back("Puzzle " + level + ".lvl");
        }
        // The outer braces make a list of stages, here with a single one, so every level has stage
        // index 0 and its place in the given names as level index.
        WriteStages(name, {lines});
        return GameCampaign::Create(name, "");
    }

    // The left and right names run together: "BC" is B on the left and C on the right.
    std::string Page(const LevelSelectUIManager& manager) const
    {
        return manager.GetLeftLevelName() + manager.GetRightLevelName();
    }

    static void Fire(const std::string& event) { theEventSystem->Fire(event, nullptr); }

    CampaignEventRecorder m_events{PAGE_EVENTS};
};

TEST_F(LevelSelectUIManagerTest, PagesWrapBothWays)
{
    const std::unique_ptr<GameCampaign> campaign = MakeCampaign("classic", {"A", "B", "C", "D", "E"});
    const std::unique_ptr<LevelSelectUIManager> manager = LevelSelectUIManager::Create(campaign.get());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCampaignName(), "classic");
    // A manager fills the page as it is built, before any arrow is pressed: the mode's name first,
    // then for each side its thumbnail followed by its lock state.
    EXPECT_EQ(
        m_events.Take(),
        (PageEvents{"PopulateFreeplayModeSelectedData Text=" + manager->GetCampaignDisplayName().GetStringVersion(),
                    "PopulateLeftFreeplayThumbnailData Text=A Texture", "HideLeftFreeplayThumbnailLock",
                    "PopulateRightFreeplayThumbnailData Text=B Texture", "HideRightFreeplayThumbnailLock"}));

    // An arrow moves the page by one level, not by two. From AB four presses to the right reach
    // EA, where the right side has wrapped to the first level, and a fifth brings AB back; one to
    // the left from there gives EA again.
    const struct
    {
        const char* event;
        const char* page;
    } steps[] = {
        {"OnRightFreeplayArrowSelected", "BC"},    {"OnRightFreeplayArrowSelected", "CD"},
        {"OnRightFreeplayArrowSelected", "DE"},    {"OnRightFreeplayArrowSelected", "EA"},
        {"OnRightFreeplayArrowSelected", "AB"},    {"OnLeftFreeplayArrowSelected", "EA"},
        {"ResendFreeplaySelectionDataToUI", "EA"}, {"OnLeftFreeplayArrowSelected", "DE"},
    };
    for (const auto& step : steps) {
        Fire(step.event);
        EXPECT_EQ(Page(*manager), step.page) << step.event;
        // Every step pushes the whole page again.
        EXPECT_EQ(m_events.Take().size(), 5u) << step.event;
    }
}

TEST_F(LevelSelectUIManagerTest, LockedLevelsCanStillBeChosen)
{
    const std::unique_ptr<GameCampaign> campaign = MakeCampaign("survival", {"A", "B"});
    // Both levels lie on map M and only another map is unlocked, so both sides must show a lock.
    const std::unique_ptr<LevelSelectUIManager> manager =
        LevelSelectUIManager::CreateWithUnlockedMaps(campaign.get(), {"maps/Other"});
    // In a free-play page entry 0 is the mode's name, 1 and 2 are the left thumbnail and its lock,
    // 3 and 4 the right ones.
    const PageEvents shown = m_events.Take();
    EXPECT_EQ(shown[2], "ShowLeftFreeplayThumbnailLock");
    EXPECT_EQ(shown[4], "ShowRightFreeplayThumbnailLock");
    Fire("OnRightFreeplayThumbnailSelected");
    Fire("OnLeftFreeplayThumbnailSelected");
    EXPECT_EQ(m_events.Take(),
              (PageEvents{"OnSelectedCampaignLevel LevelName=B", "OnSelectedCampaignLevel LevelName=A"}));
}

TEST_F(LevelSelectUIManagerTest, ModeArrowsCycleTheFreePlayCampaigns)
{
    // Going right the cycle runs classic, survival, radirazeroridur, zivadiduv and back to
    // classic; left runs it in reverse. The names sent are compared exactly, capitals included.
    const struct
    {
        const char* campaign;
        const char* left;
        const char* right;
    } cases[] = {
        {"classic", "zivadiduv", "survival"},
        {"Survival", "classic", "RadirazeRorIdur"},
        {"radirazeroridur", "survival", "zivadiduv"},
        {"zivadiduv", "radirazeroridur", "classic"},
    };
    for (const auto& test : cases) {
        const std::unique_ptr<GameCampaign> campaign = MakeCampaign(test.campaign, {"A"});
        const std::unique_ptr<LevelSelectUIManager> manager = LevelSelectUIManager::Create(campaign.get());
        // Drops the page sent during construction, so that the next Take holds just the answers to
        // the two arrows.
        m_events.Take();
        Fire("OnLeftFreeplayModeArrowSelected");
        Fire("OnRightFreeplayModeArrowSelected");
        EXPECT_EQ(m_events.Take(), (PageEvents{std::string("SelectFreeplayCampaign Params=") + test.left,
                                               std::string("SelectFreeplayCampaign Params=") + test.right}))
            << test.campaign;
    }
    // A deleted manager hears nothing.
    Fire("OnLeftFreeplayModeArrowSelected");
    EXPECT_EQ(m_events.Take(), PageEvents{});
}

TEST_F(LevelSelectUIManagerTest, OneLevelShowsOnBothSides)
{
    const std::unique_ptr<GameCampaign> campaign = MakeCampaign("zivadiduv", {"Solo"});
    const std::unique_ptr<LevelSelectUIManager> manager = LevelSelectUIManager::Create(campaign.get());
    EXPECT_EQ(Page(*manager), "SoloSolo");
    Fire("OnLeftFreeplayArrowSelected");
    EXPECT_EQ(Page(*manager), "SoloSolo");
    // Five events from the construction and five from the arrow: the page is sent again even
    // though it still shows the same level.
    EXPECT_EQ(m_events.Take().size(), 10u);
}

TEST_F(LevelSelectUIManagerTest, WhatTheDataLacksShowsEmptyAndLocked)
{
    FreeplayLevelSelectUIManager::Data data;
    data.m_levelList = std::make_shared<const GameCampaign::LevelList>(
        GameCampaign::LevelList{{"A", LocalizedString("Dunes")}, {"B", LocalizedString("Oasis")}});
    // B has no entry here, which counts as locked, and neither level is given a texture. The text
    // shown is the localized title, Dunes, and not the level's name, A.
    data.m_unlocked = {{"A", true}};
    FreeplayLevelSelectUIManager manager(data, "classic", "Free");
    EXPECT_EQ(
        m_events.Take(),
        (PageEvents{"PopulateFreeplayModeSelectedData Text=Free",
                    "PopulateLeftFreeplayThumbnailData Text=Dunes NoTexture", "HideLeftFreeplayThumbnailLock",
                    "PopulateRightFreeplayThumbnailData Text=Oasis NoTexture", "ShowRightFreeplayThumbnailLock"}));
}

TEST_F(LevelSelectUIManagerTest, PuzzlePagesStartAtTheLevelGiven)
{
    const std::unique_ptr<GameCampaign> campaign = MakeCampaign("Puzzle", {"A", "B", "C", "D", "E"});
    // Level index 3 is D, which becomes the left side of the first page. Levels are open up to and
    // including that index, so D shows no lock and E does. A puzzle page has no mode name and
    // takes four events instead of five.
    const std::unique_ptr<LevelSelectUIManager> manager = LevelSelectUIManager::CreateAndFillUpTo(campaign.get(), 0, 3);
    EXPECT_EQ(Page(*manager), "DE");
    EXPECT_EQ(m_events.Take(),
              (PageEvents{"PopulateLeftPuzzleThumbnailData Text=D Texture", "HideLeftPuzzleThumbnailLock",
                          "PopulateRightPuzzleThumbnailData Text=E Texture", "ShowRightPuzzleThumbnailLock"}));
    Fire("OnRightPuzzleArrowSelected");
    EXPECT_EQ(Page(*manager), "EA");
    Fire("OnRightPuzzleThumbnailSelected");
    EXPECT_EQ(m_events.Take().back(), "OnSelectedCampaignLevel LevelName=A");
    // The free-play events are not the puzzle screen's.
    Fire("OnRightFreeplayArrowSelected");
    Fire("ResendFreeplaySelectionDataToUI");
    // Index 7 among five levels comes down to 2, so the manager made below starts at C and shows
    // CD.
    EXPECT_EQ(Page(*manager), "EA");
    EXPECT_EQ(m_events.Take(), PageEvents{});

    // A start past the end wraps.
    EXPECT_EQ(Page(*LevelSelectUIManager::CreateAndFillUpTo(campaign.get(), 0, 7)), "CD");
}

TEST_F(LevelSelectUIManagerTest, NoLevelsNoManager)
{
    // MakeCampaign is not used, so this test writes no stage list and the campaign has no levels.
    // Each factory then returns null, and no page event goes out; callers have to check for null.
    const std::unique_ptr<GameCampaign> campaign = GameCampaign::Create("classic", "");
    EXPECT_EQ(LevelSelectUIManager::Create(campaign.get()), nullptr);
    EXPECT_EQ(LevelSelectUIManager::CreateWithUnlockedMaps(campaign.get(), {}), nullptr);
    EXPECT_EQ(LevelSelectUIManager::CreateAndFillUpTo(campaign.get(), 0, 0), nullptr);
    EXPECT_EQ(m_events.Take(), PageEvents{});
}

TEST_F(LevelSelectUIManagerTest, AModeOutsideTheCycleIsAProgrammingError)
{
    // In this style the child process starts the test program afresh and runs this test up to the
    // death statement, instead of going on from a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FreeplayLevelSelectUIManager::Data data;
    data.m_levelList =
        std::make_shared<const GameCampaign::LevelList>(GameCampaign::LevelList{{"A", LocalizedString("A")}});
    // Building a free-play manager for a mode outside the cycle works; it is the arrow's search
    // for the neighbouring mode that ends the program.
    FreeplayLevelSelectUIManager manager(data, "Puzzle", "");
    EXPECT_DEATH(Fire("OnRightFreeplayModeArrowSelected"), "Unknown current gameplay mode 'Puzzle'");
}
} // namespace
