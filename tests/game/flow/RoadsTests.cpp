// The adventure's roads from the menus into a level, driven by the events
// the screens fire, over a two-stage adventure of Puzzle levels.
#include "game/flow/GameCampaign.h"
#include "game/flow/TheGame.h"

#include "core/ThreadSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/flow/GameTestSupport.h"
#include "tests/game/shooter/ShooterTestSupport.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using RoadEvents = std::vector<std::string>;

// The names on the UI's stack, bottom first.
RoadEvents RoadsScreenStack()
{
    RoadEvents names;
    for (int index = 0; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(index); ++index)
        names.push_back(screen->GetName());
    return names;
}

class RoadsTest : public GameTestSupport::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (const char* name : {"A", "B", "C", "D"})
            WriteLevel(name, "M0");
        WriteStages("Adventure", {{"Title \"First\"", "Story \"Once upon a time\"",
                                   "TransitionTextureNameRoot gfx\\ui/stage_1_screen", "Puzzle A.lvl", "Puzzle B.lvl",
                                   "Puzzle C.lvl"},
                                  {"Title \"Second\"", "Story \"And then\"", "Puzzle D.lvl"}});
        SetUpGame({"Pyramid", "Story", "StageTransition", "DoorTransition", "DoorTransition_AdventureStage",
                   "DoorTransitionToMainMenu"});
    }

    // An adventure saved at this stage and level at Hard, as the profile
    // would have it; completed when asked.
    static void SaveAdventure(unsigned int stage, unsigned int level, bool completed = false)
    {
        NamedParams difficulty;
        difficulty.SetParam("Params", std::string("Hard"));
        theStats->OnNewAdventureStarted(difficulty);
        NamedParams campaign;
        campaign.SetParam("CampaignName", std::string("Adventure"));
        theEventSystem->Fire("NewCampaign", &campaign);
        NamedParams advanced;
        advanced.SetParam("StageNum", stage);
        advanced.SetParam("LevelNum", level);
        theEventSystem->Fire("LevelAdvanced", &advanced);
        if (completed)
            theEventSystem->Fire("AdventureCampaignComplete", nullptr);
    }

    static void Fire(const std::string& name, const std::string& choice = "")
    {
        NamedParams params;
        if (!choice.empty())
            params.SetParam("Params", choice);
        theEventSystem->Fire(name, &params);
    }

    // The selection's events, in order.
    RoadEvents SelectAdventure()
    {
        CampaignTestSupport::CampaignEventRecorder events{
            {"ResetPyramid", "HideContinueGameButton", "ShowContinueGameButton", "ShowStage0", "ShowStage4",
             "ShowStage11"}};
        Fire("SelectAdventureCampaign");
        return events.Take();
    }

};

TEST_F(RoadsTest, ThePyramidShowsTheSavedStageAndOffersContinueOnlyForAnAdventureInProgress)
{
    m_game->RegisterEvents();
    EXPECT_EQ(SelectAdventure(), (RoadEvents{"ResetPyramid", "HideContinueGameButton"}));
    ASSERT_NE(m_game->GetCampaign(), nullptr);
    EXPECT_STREQ(m_game->GetCampaign()->GetName(), "Adventure");
    EXPECT_STREQ(m_game->GetCampaign()->GetDifficulty(), "");

    SaveAdventure(4, 1);
    EXPECT_EQ(SelectAdventure(), (RoadEvents{"ResetPyramid", "ShowStage4", "ShowContinueGameButton"}));
    SaveAdventure(4, 1, true);
    EXPECT_EQ(SelectAdventure(), (RoadEvents{"ResetPyramid", "ShowStage11"}));
}

// A new adventure starts at its first stage: the stage's doors, then the
// story, whose coming in requests the game; its texts follow.
TEST_F(RoadsTest, ANewAdventureShowsTheFirstStoryAndRequestsTheGameBeneathIt)
{
    m_game->RegisterEvents();
    SaveAdventure(1, 0);
    SelectAdventure();
    CampaignTestSupport::CampaignEventRecorder events{{"ShowContinueGameButton", "SetStageTransitionLeftImage",
                                                       "SetStageTransitionRightImage", "SetStageDisplayText",
                                                       "SetStoryText", "NewCampaign"}};
    // The screens here play no animation: the story is in at once.
    Fire("StartNewAdventure", "easy");
    EXPECT_EQ(events.Take(), (RoadEvents{"ShowContinueGameButton", "SetStageTransitionLeftImage",
                                         "SetStageTransitionRightImage", "NewCampaign",
                                         "SetStageDisplayText Text=First", "SetStoryText Text=Once upon a time"}));
    EXPECT_EQ(m_game->GetCurrentDoorTransition(), "DoorTransition_AdventureStage");
    EXPECT_EQ(RoadsScreenStack(), (RoadEvents{"DoorTransition_AdventureStage", "Story"}));
    GameCampaign* campaign = m_game->GetCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_STREQ(campaign->GetDifficulty(), "Easy");
    EXPECT_EQ(campaign->GetStageNumber(), 0);
    EXPECT_EQ(theStats->GetAdventureProgressDifficulty(), "easy");
}

// Continuing at a stage's first level shows its story; further in, only its
// doors, whose coming in requests the game. A stage without door pictures
// has the plain doors, announced by no image event.
TEST_F(RoadsTest, ContinuingShowsTheStoryOnlyAtAStagesFirstLevel)
{
    m_game->RegisterEvents();
    const struct
    {
        unsigned int stage;
        unsigned int level;
        const char* levelName;
        RoadEvents screens;
        RoadEvents events;
    } tests[] = {
        // The story's doors are announced once more.
        {0, 0, "A", {"DoorTransition_AdventureStage", "Story"},
         {"SetStageTransitionLeftImage", "SetStageTransitionRightImage", "SetStageTransitionLeftImage",
          "SetStageTransitionRightImage", "NewCampaign"}},
        {0, 2, "C", {"DoorTransition_AdventureStage"},
         {"SetStageTransitionLeftImage", "SetStageTransitionRightImage", "NewCampaign"}},
        {1, 0, "D", {"DoorTransition", "Story"}, {"NewCampaign"}},
    };
    for (const auto& test : tests) {
        SCOPED_TRACE(test.levelName);
        SaveAdventure(test.stage, test.level);
        SelectAdventure();
        CampaignTestSupport::CampaignEventRecorder events{
            {"SetStageTransitionLeftImage", "SetStageTransitionRightImage", "NewCampaign"}};
        Fire("ContinueAdventureCampaign");
        EXPECT_EQ(RoadsScreenStack(), test.screens);
        EXPECT_EQ(events.Take(), test.events);
        GameCampaign* campaign = m_game->GetCampaign();
        ASSERT_NE(campaign, nullptr);
        EXPECT_STREQ(campaign->GetDifficulty(), "Hard");
        EXPECT_EQ(campaign->GetCurrentLevelName(), test.levelName);
        theGameUI->PopDialog(2);
    }
}

// The end of a stage shows the pyramid, names the next stage (counted from
// 1) and tells its story; the pyramid's coming in pushes the stage
// transition. At the end of the game it hides the continue button instead.
TEST_F(RoadsTest, TheEndOfAStageShowsThePyramidWithTheNextStagesTexts)
{
    m_game->RegisterEvents();
    m_game->SetCampaign(GameCampaign::Create("Adventure", "Easy"), "Adventure");
    const struct
    {
        unsigned int stage;
        unsigned int level;
        RoadEvents screens;
        RoadEvents events;
    } tests[] = {
        {0, 2, {"Pyramid", "StageTransition"}, {"SetStageDisplayText Text=#Stage 2", "SetStoryText Text=And then"}},
        {1, 0, {"Pyramid"}, {"HideContinueGameButton"}},
    };
    for (const auto& test : tests) {
        SCOPED_TRACE(test.stage);
        SaveAdventure(test.stage, test.level);
        m_game->GetCampaign()->SetStageAndLevel(test.stage, test.level);
        CampaignTestSupport::CampaignEventRecorder events{
            {"SetStageDisplayText", "SetStoryText", "HideContinueGameButton"}};
        Fire("AdvanceLevel");
        for (int frame = 0; frame < 5; ++frame)
            theGameUI->Update();
        EXPECT_EQ(RoadsScreenStack(), test.screens);
        EXPECT_EQ(events.Take(), test.events);
        theGameUI->PopDialog(2);
    }
}

// Within a stage the doors close and the next level loads from their
// callback; free play pushes nothing. "SkipLevel" reaches the game after
// every receiver of a lower group.
TEST_F(RoadsTest, WithinAStageTheDoorsCloseAndFreePlayOnlyMovesOn)
{
    m_game->RegisterEvents();
    m_game->SetCampaign(GameCampaign::Create("Adventure", "Easy"), "Adventure");
    m_game->GetCampaign()->SetStageAndLevel(0, 0);
    RoadEvents seenFirst = {"<not run>"};
    const EventConnection first =
        theEventSystem->Register("SkipLevel", [&seenFirst](const NamedParams&) { seenFirst = RoadsScreenStack(); });
    Fire("SkipLevel");
    EXPECT_EQ(seenFirst, RoadEvents{});
    EXPECT_EQ(RoadsScreenStack(), RoadEvents{"DoorTransition"});
    EXPECT_EQ(m_game->GetCampaign()->GetCurrentLevelName(), "B");
    theGameUI->PopDialog(1);

    // Free play's own advance ends the game with a console command.
    WriteStages("classic", {{"Puzzle A.lvl", "Puzzle B.lvl"}});
    m_game->SetCampaign(GameCampaign::Create("classic", "Easy"), "classic");
    Fire("AdvanceLevel");
    EXPECT_EQ(RoadsScreenStack(), RoadEvents{});
}

// The options screen goes back to the menus outside play, and the store
// plays no music there.
TEST_F(RoadsTest, OutsidePlayTheOptionsReturnToTheMenusAndTheStoreKeepsQuiet)
{
    m_game->RegisterEvents();
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    CampaignTestSupport::CampaignEventRecorder events{
        {"UIReturnToGameFromOptions", "UIReturnToMenuFromOptions", "PlayMusicTrack"}};
    Fire("OnFinishedWithOptionsScreen");
    Fire("ShowScreenStore");
    EXPECT_EQ(events.Take(), RoadEvents{"UIReturnToMenuFromOptions"});
}

// Without a campaign the start and continue handlers do nothing but say so;
// while the game loads, a selection is dropped.
TEST_F(RoadsTest, NoCampaignOrALoadingGameLeavesTheSelectionUndone)
{
    m_game->RegisterEvents();
    {
        UITestSupport::ColouredLog log;
        Fire("StartNewAdventure", "Easy");
        Fire("ContinueAdventureCampaign");
        EXPECT_EQ(log.In(Rgba::RED),
                  (RoadEvents{"ERROR: \"StartNewAdventure\" without a game campaign; nothing to start.\n",
                              "ERROR: \"ContinueAdventureCampaign\" without a game campaign; nothing to start.\n"}));
        EXPECT_EQ(m_game->GetCampaign(), nullptr);
    }
    // No campaign to load from: the loading state goes back to the menus.
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    m_game->FireGameEvent(TheGame::GAME_EVENT_NEW_GAME_REQUESTED);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
    UITestSupport::ColouredLog log;
    EXPECT_EQ(SelectAdventure(), RoadEvents{});
    EXPECT_EQ(m_game->GetCampaign(), nullptr);
    EXPECT_EQ(log.In(Rgba::YELLOW), RoadEvents{"\"SelectAdventureCampaign\" while the game loads; ignored.\n"});
}

// The four pictures beside the gameplay region, outermost first, each as
// "x width" from the region's left or right; the region's top for all.
class RoadsSidePanelTest : public RoadsTest
{
protected:
    void SetUp() override
    {
        RoadsTest::SetUp();
        m_ownRenderer = theRenderer.operator->();
        RendererAccess::Install(theRenderer, &m_renderer);
        for (const auto& [name, width] : {std::pair<const char*, uint16_t>{"gfx/StoryGates/left_edge", 24},
                                          {"gfx/StoryGates/right_edge", 20},
                                          {"gfx/StoryGates/left_edge_story_panel", 112},
                                          {"gfx/StoryGates/right_edge_story_panel", 100},
                                          {"gfx/ui/stage_1_screen_L", 130},
                                          {"gfx/ui/stage_1_screen_R", 120}})
            m_data.Write(std::string(name) + ".tpl", TextureTestSupport::MakeTextureFile(width, 600, 200, 100, 50));
    }

    void TearDown() override
    {
        RendererAccess::Install(theRenderer, m_ownRenderer);
        RoadsTest::TearDown();
    }

    RoadEvents Drawn()
    {
        m_renderer.m_quads.clear();
        m_game->DisplayDoorsIfWidescreen();
        const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
        RoadEvents panels;
        for (const auto& quad : m_renderer.m_quads) {
            const bool left = quad.maxs.x <= region.mins.x;
            const float x = left ? quad.mins.x - region.mins.x : quad.mins.x - region.maxs.x;
            EXPECT_EQ(quad.mins.y, region.mins.y);
            EXPECT_EQ(quad.maxs.y - quad.mins.y, 600.0f);
            panels.push_back(std::to_string(static_cast<int>(x)) + " " +
                             std::to_string(static_cast<int>(quad.maxs.x - quad.mins.x)));
        }
        return panels;
    }

    using RendererAccess = FlowTestSupport::FlowHolderAccess<RendererSubsystem, PlatformRenderer>;
    FontTestSupport::GlyphRecordingRenderer m_renderer;
    PlatformRenderer* m_ownRenderer = nullptr;
};

// The stage's pictures only for the campaign named "Adventure" exactly;
// the story panels otherwise; nothing while the doors are hidden or one of
// the four pictures is missing.
TEST_F(RoadsSidePanelTest, PanelsTouchTheRegionAndEdgesLieOutsideThem)
{
    m_game->RegisterEvents();
    m_game->SetCampaign(GameCampaign::Create("Adventure", ""), "adventure");
    EXPECT_EQ(Drawn(), RoadEvents{});
    Fire("DisplayWidescreenDoors");
    EXPECT_EQ(Drawn(), (RoadEvents{"-136 24", "-112 112", "0 100", "100 20"}));
    m_game->SetCampaign(GameCampaign::Create("Adventure", ""), "Adventure");
    EXPECT_EQ(Drawn(), (RoadEvents{"-154 24", "-130 130", "0 120", "120 20"}));
    Fire("HideWidescreenDoors");
    EXPECT_EQ(Drawn(), RoadEvents{});
    Fire("DisplayWidescreenDoors");
    m_game->GetCampaign()->SetStageAndLevel(1, 0);
    EXPECT_EQ(Drawn(), RoadEvents{});
}
}
