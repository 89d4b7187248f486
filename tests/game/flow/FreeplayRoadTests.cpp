// The puzzle and free-play roads from the menus into a level, handler by
// handler, with the events they fire recorded and the dialogs they push.
#include "game/flow/LevelSelectUIManager.h"
#include "game/flow/TheGame.h"

#include "tests/game/flow/GameTestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using CampaignTestSupport::CampaignEventRecorder;
using FreeplayRoadNames = std::vector<std::string>;

// The game with the screens the roads push, a puzzle campaign of three
// levels and a Classic free play of two; the game state machine stays in
// its first state, where a requested game loads nothing.
class FreeplayRoadTest : public GameTestSupport::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (const char* level : {"P1", "P2", "P3", "C1", "C2"})
            WriteLevel(level, "m1");
        WriteStages("Puzzle", {{"Puzzle P1.lvl", "Puzzle P2.lvl"}, {"Puzzle P3.lvl"}});
        WriteStages("classic", {{"Puzzle C1.lvl", "Puzzle C2.lvl"}});
        SetUpGame({"difficultyFreeplay", "DoorTransition"});
        theGameUI->GotoScreen("MainMenu", "", {}, true);
        Frames(2);
    }

    static NamedParams With(const std::string& key, const std::string& value)
    {
        NamedParams params;
        params.SetParam<std::string>(key, value);
        return params;
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.0625);
            theGameUI->Update();
        }
    }

    static std::string Top()
    {
        const UIScreen* screen = theGameUI->GetScreenAtTopOfActiveStack();
        return screen ? screen->GetName() : "";
    }
};

// The puzzle campaign opens its levels up to the furthest reached and shows
// that level first; a chosen level starts at Easy without the difficulty
// dialog, through the plain doors, whose callback requests the game.
TEST_F(FreeplayRoadTest, APuzzleLevelStartsAtEasyThroughThePlainDoors)
{
    CampaignEventRecorder events({"PopulateLeftPuzzleThumbnailData", "ShowLeftPuzzleThumbnailLock",
                                  "HideLeftPuzzleThumbnailLock", "PopulateRightPuzzleThumbnailData",
                                  "ShowRightPuzzleThumbnailLock", "HideRightPuzzleThumbnailLock",
                                  "StartNewFreeplayLevel", "NewCampaign"});
    m_game->RequestNewPuzzleCampaign(NamedParams());
    ASSERT_NE(m_game->GetCampaign(), nullptr);
    EXPECT_STREQ(m_game->GetCampaign()->GetName(), "Puzzle");
    EXPECT_STREQ(m_game->GetCampaign()->GetDifficulty(), "");
    ASSERT_NE(m_game->GetLevelSelectUIManager(), nullptr);
    EXPECT_EQ(events.Take(), (FreeplayRoadNames{"PopulateLeftPuzzleThumbnailData Text=P1 Texture",
                                                "HideLeftPuzzleThumbnailLock",
                                                "PopulateRightPuzzleThumbnailData Text=P2 Texture",
                                                "ShowRightPuzzleThumbnailLock"}));

    m_game->OnSelectedFreeplayLevel(With("LevelName", "P1"));
    EXPECT_EQ(m_game->GetRequestedLevelName(), "P1");
    EXPECT_EQ(events.Take(), FreeplayRoadNames{"StartNewFreeplayLevel Params=Easy"});
    Frames(2);
    EXPECT_EQ(Top(), "MainMenu");

    GameCampaign* const campaign = m_game->GetCampaign();
    m_game->StartNewFreeplayCampaign(With("Params", "Easy"));
    EXPECT_STREQ(campaign->GetDifficulty(), "Easy");
    EXPECT_EQ(m_game->GetCurrentDoorTransition(), "DoorTransition");
    Frames(2);
    EXPECT_EQ(Top(), "DoorTransition");
    // Same name and difficulty: the campaign stays for the load.
    EXPECT_EQ(events.Take(), FreeplayRoadNames{"NewCampaign"});
    EXPECT_EQ(m_game->GetCampaign(), campaign);
}

// The furthest puzzle stage and level come from the statistics: at stage 0
// level 1 the first two levels are open, and the page starts at level 1.
TEST_F(FreeplayRoadTest, ThePuzzlePageStartsAtTheFurthestLevelReached)
{
    NamedParams puzzle = With("CampaignName", "Puzzle");
    theEventSystem->Fire("NewCampaign", &puzzle);
    NamedParams advanced;
    advanced.SetParam<unsigned int>("StageNum", 0);
    advanced.SetParam<unsigned int>("LevelNum", 1);
    theEventSystem->Fire("LevelAdvanced", &advanced);
    ASSERT_EQ(theStats->GetPuzzleCampaignStat(1), 1u);
    CampaignEventRecorder events({"ShowLeftPuzzleThumbnailLock", "HideLeftPuzzleThumbnailLock",
                                  "ShowRightPuzzleThumbnailLock", "HideRightPuzzleThumbnailLock"});
    m_game->RequestNewPuzzleCampaign(NamedParams());
    ASSERT_NE(m_game->GetLevelSelectUIManager(), nullptr);
    EXPECT_EQ(m_game->GetLevelSelectUIManager()->GetLeftLevelName(), "P2");
    EXPECT_EQ(events.Take(), (FreeplayRoadNames{"HideLeftPuzzleThumbnailLock", "ShowRightPuzzleThumbnailLock"}));
}

// A free-play mode is made from its name in any case and asks for a new
// level-select manager; a name the campaign table lacks changes nothing. A
// chosen level asks for the difficulty, which then starts it.
TEST_F(FreeplayRoadTest, AFreePlayLevelAsksForTheDifficulty)
{
    CampaignEventRecorder events({"StartNewFreeplayLevel", "NewCampaign"});
    m_game->OnSelectedFreeplayCampaign(With("Params", "Classic"));
    GameCampaign* const classic = m_game->GetCampaign();
    ASSERT_NE(classic, nullptr);
    EXPECT_STREQ(classic->GetName(), "Classic");
    EXPECT_TRUE(m_game->IsLevelSelectRebuildPending());

    TheGame other;
    other.OnSelectedFreeplayCampaign(With("Params", "Pinball"));
    other.OnSelectedFreeplayCampaign(NamedParams());
    EXPECT_EQ(other.GetCampaign(), nullptr);
    EXPECT_FALSE(other.IsLevelSelectRebuildPending());
    m_game->OnSelectedFreeplayCampaign(With("Params", "Pinball"));
    EXPECT_EQ(m_game->GetCampaign(), classic);

    m_game->OnSelectedFreeplayLevel(With("LevelName", "C2"));
    Frames(2);
    EXPECT_EQ(Top(), "difficultyFreeplay");
    EXPECT_EQ(m_game->GetRequestedLevelName(), "C2");
    // A level name of another type is no level name.
    NamedParams notText;
    notText.SetParam("LevelName", 7);
    m_game->OnSelectedFreeplayLevel(notText);
    EXPECT_EQ(m_game->GetRequestedLevelName(), "C2");
    theGameUI->PopDialog(1);
    Frames(2);
    EXPECT_TRUE(events.Take().empty());

    m_game->StartNewFreeplayCampaign(With("Params", "hard"));
    EXPECT_STREQ(classic->GetDifficulty(), "Hard");
    Frames(2);
    EXPECT_EQ(Top(), "DoorTransition");
    EXPECT_EQ(events.Take(), FreeplayRoadNames{"NewCampaign"});
    EXPECT_EQ(m_game->GetCampaign(), classic);
}

// Leaving the free-play menu drops its campaign; starting a level without
// one only says so, in red.
TEST_F(FreeplayRoadTest, WithoutACampaignNoLevelStarts)
{
    m_game->OnSelectedFreeplayCampaign(With("Params", "classic"));
    m_game->DoneWithFreeplayCampaignMenu(NamedParams());
    EXPECT_EQ(m_game->GetCampaign(), nullptr);

    UITestSupport::ColouredLog log;
    m_game->StartNewFreeplayCampaign(With("Params", "Easy"));
    Frames(2);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_EQ(log.In(Rgba::RED), FreeplayRoadNames{"ERROR: No game campaign: no level to start.\n"});
}

// While the menus load (here after a game requested without a campaign),
// every choice of the roads is ignored with a line: the loading worker must
// keep its campaign and level.
TEST_F(FreeplayRoadTest, ChoicesWhileLoadingAreIgnored)
{
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    m_game->FireGameEvent(TheGame::GAME_EVENT_NEW_GAME_REQUESTED);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);

    UITestSupport::ColouredLog log;
    m_game->RequestNewPuzzleCampaign(NamedParams());
    m_game->OnSelectedFreeplayCampaign(With("Params", "classic"));
    m_game->OnSelectedFreeplayLevel(With("LevelName", "C1"));
    m_game->StartNewFreeplayCampaign(With("Params", "Easy"));
    m_game->DoneWithFreeplayCampaignMenu(NamedParams());
    EXPECT_EQ(m_game->GetCampaign(), nullptr);
    EXPECT_EQ(m_game->GetLevelSelectUIManager(), nullptr);
    EXPECT_EQ(m_game->GetRequestedLevelName(), "");
    EXPECT_EQ(log.In(Rgba::YELLOW), (FreeplayRoadNames{"\"SelectPuzzleCampaign\" arrived while loading; ignored.\n",
                                                       "\"SelectFreeplayCampaign\" arrived while loading; ignored.\n",
                                                       "\"OnSelectedCampaignLevel\" arrived while loading; ignored.\n",
                                                       "\"StartNewFreeplayLevel\" arrived while loading; ignored.\n",
                                                       "\"UIDoneWithFreeplayMenu\" arrived while loading; ignored.\n"}));
}
} // namespace
