#include "game/flow/TheGame.h"

#include "console/GameVarBool.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EventSystem.h"
#include "core/ThreadImplementation.h"
#include "core/ThreadSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/shooter/ShooterController.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "input/InputEvent.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileManager.h"
#include "profiles/ProfileSystem.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/flow/GameTestSupport.h"
#include "tests/game/shooter/ShooterTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/input/InputTestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The game state machine's frames, stepped one at a time.
class GameLoopTestAccess
{
public:
    static void RunFrame(TheGame& game)
    {
        theEventSystem->FireQueuedEvents();
        theGameUI->Update();
        game.m_gameState.update(&game);
    }
    static bool IsDoneLoading(const TheGame& game) { return game.IsDoneLoading(); }
    static bool ProcessInputEvent(TheGame& game, const InputEvent& event) { return game.ProcessInputEvent(event); }
    static void ShowTiming(const TheGame& game) { game.ShowTiming(); }
    static void MakeShooterController(TheGame& game) { game.m_shooterController = std::make_unique<ShooterController>(); }
    static void ChooseAtConsole(TheGame& game, bool atConsole) { game.m_levelChosenAtConsole = atConsole; }
};

namespace
{
// A campaign whose levels build, or fail, as told; it counts its quits.
class LoopTestCampaign : public GameCampaign
{
public:
    LoopTestCampaign(bool builds, int& quits)
        : GameCampaign("Puzzle", "levels/PuzzleStages.txt", "Puzzle"), m_builds(builds), m_quits(quits)
    {
    }

    void ForceAllLevelsToReload() override {}
    bool StartNewLevel(ShooterController&) override { return m_builds; }
    void SetStageAndLevel(unsigned int, unsigned int) override {}
    bool GoToLevel(ShooterController&, const std::string&, std::string) override { return m_builds; }
    bool OnEndAdvanceToPlaying() const override { return false; }
    bool AdvanceLevel(bool) override { return false; }
    bool IsAtEndOfStage() const override { return false; }
    void QuitCampaign() override { ++m_quits; }
    int GetStageNumber() const override { return 1; }
    std::string GetCurrentLevelName() const override { return ""; }

private:
    bool m_builds;
    int& m_quits;
};

// The game's own state machine over the menus' and a level's screens, the
// thread system and a cursor that draws nothing; the machine is driven by
// its events and stepped frame by frame.
class GameStateTest : public GameTestSupport::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteStages("Puzzle", {});
        theFileSystem->AddFileTree("ProfileDataPath",
                                   new HostFolderTree("ProfileDataPath", m_profiles.Path(), true));
        theProfileSystem.DoCreate();
        theProfileSystem->Startup();
        InputTestSupport::InputHolderAccess::Install(&m_input);
        SetUpGame({"Playing", "Pyramid", "PuzzleLevelSelect", "FreeplayLevelSelect"},
                  "Group A { Screens { MainMenu GameLoading Pyramid PuzzleLevelSelect FreeplayLevelSelect } }\n"
                  "Group B { Screens { Playing GameLoading } }\n");
    }

    void TearDown() override
    {
        TearDownGame();
        InputTestSupport::InputHolderAccess::Install(nullptr);
        theProfileSystem->Shutdown();
        theProfileSystem.DoDestroy();
        CampaignTest::TearDown();
    }

    // The menus, with a campaign whose level builds or not.
    void EnterMenusWithCampaign(bool builds)
    {
        GameLoopTestAccess::MakeShooterController(*m_game);
        m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
        m_game->SetCampaign(std::make_unique<LoopTestCampaign>(builds, m_quits), "Puzzle");
    }

    // The game's own sleep: in virtual time the workers the main thread
    // started run while it waits there.
    static void Pause() { theThreadSystem->GetImplementation()->Sleep(2); }

    static void WaitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end)
            Pause();
        ASSERT_TRUE(done());
    }

    // Frames until the state leaves `state`, at most a few hundred.
    void RunFramesWhileIn(TheGame::GameStates state)
    {
        for (int frame = 0; frame < 400 && m_game->GetGameState() == state; ++frame) {
            if (theGameUI->GetCurrentReadyScreen() == nullptr || !theGameUI->IsLoadingDone())
                Pause();
            GameLoopTestAccess::RunFrame(*m_game);
        }
    }

    // A level requested from the menus: the worker has built it, and the
    // game has not yet looked.
    void RequestLevelAndWaitForTheWorker()
    {
        m_game->FireGameEvent(TheGame::GAME_EVENT_NEW_GAME_REQUESTED);
        ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_SCENE);
        WaitFor([this] { return GameLoopTestAccess::IsDoneLoading(*m_game); });
    }

    FileTestSupport::TempFolder m_profiles;
    InputTestSupport::TestInputSystem m_input;
    int m_quits = 0;
};

// The menus pause the game clock; event 10 does nothing outside play; a new
// game without a campaign does not load but goes back to the menus through
// their loading, with a red line.
TEST_F(GameStateTest, ANewGameWithoutACampaignGoesBackToTheMenus)
{
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_MENUS);
    EXPECT_TRUE(m_game->GetGameClock().IsPaused());
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_FREEPLAY_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_MENUS);

    UITestSupport::ColouredLog log;
    m_game->FireGameEvent(TheGame::GAME_EVENT_NEW_GAME_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
    EXPECT_EQ(m_game->GetCampaign(), nullptr);
    EXPECT_EQ(log.In(Rgba::RED), std::vector<std::string>{"ERROR: No game campaign to load a level from; back to the "
                                                          "menus.\n"});
    EXPECT_TRUE(m_game->GetGameClock().IsPaused());
}

// The first frame that finds the level built only starts the levels'
// resource group; the commit ("EndLoadingScene" follows it) and play come in
// a later frame, once the UI has loaded the group.
TEST_F(GameStateTest, ALoadedLevelChangesTheGroupOneFrameAndPlaysInALaterOne)
{
    CampaignTestSupport::CampaignEventRecorder ended({"EndLoadingScene"});
    EnterMenusWithCampaign(true);
    RequestLevelAndWaitForTheWorker();
    EXPECT_EQ(theGameUI->GetCurrentResourceGroup(), "");
    GameLoopTestAccess::RunFrame(*m_game);
    EXPECT_EQ(theGameUI->GetCurrentResourceGroup(), "B");
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_SCENE);
    EXPECT_TRUE(ended.Take().empty());

    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_SCENE);
    EXPECT_EQ(ended.Take(), std::vector<std::string>{"EndLoadingScene"});
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_PLAYING);
    EXPECT_FALSE(m_game->GetGameClock().IsPaused());
    ASSERT_NE(theGameUI->GetCurrentReadyScreen(), nullptr);

    // Ending the game from play quits the campaign first.
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_GAME_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
    EXPECT_EQ(m_quits, 1);
    EXPECT_EQ(m_game->GetCampaign(), nullptr);
    WaitFor([this] { return GameLoopTestAccess::IsDoneLoading(*m_game); });
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_MENUS);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_MENUS);
    EXPECT_EQ(theGameUI->GetCurrentResourceGroup(), "A");
}

// With the story flag the level waits on the story screen, which only
// "FinishedReadingStory" (the machine's SceneLoadCompleted) leaves.
TEST_F(GameStateTest, WithTheStoryFlagTheLoadedLevelWaits)
{
    EnterMenusWithCampaign(true);
    m_game->SetWaitForStory(true);
    RequestLevelAndWaitForTheWorker();
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_SCENE);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_WAIT);
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_GAME_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_WAIT);
    m_game->FireGameEvent(TheGame::GAME_EVENT_SCENE_LOAD_COMPLETED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_PLAYING);
}

// A level that could not be built does not play: a red line, and back to
// the menus through their loading; the campaign goes without a quit. The
// player is back where the level was chosen: the campaign's level-select
// screen, reached through the selection the menus make on the way, or the
// main menu when the console asked for it.
TEST_F(GameStateTest, AFailedBuildGoesBackToWhereTheLevelWasChosen)
{
    const struct
    {
        const char* campaign;
        bool atConsole;
        const char* screen;
        std::vector<std::string> selections;
    } cases[] = {
        {"Puzzle", false, "PuzzleLevelSelect", {"SelectPuzzleCampaign"}},
        {"Adventure", false, "Pyramid", {"SelectAdventureCampaign", "PyramidFromMainMenu"}},
        {"Zivadiduv", false, "FreeplayLevelSelect", {"SelectFreeplayCampaign Params=Zivadiduv"}},
        {"Adventure", true, "MainMenu", {}},
    };
    GameLoopTestAccess::MakeShooterController(*m_game);
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    for (const auto& failed : cases) {
        SCOPED_TRACE(std::string(failed.campaign) + (failed.atConsole ? " from the console" : ""));
        CampaignTestSupport::CampaignEventRecorder selections(
            {"SelectPuzzleCampaign", "SelectAdventureCampaign", "PyramidFromMainMenu", "SelectFreeplayCampaign"});
        m_game->SetCampaign(std::make_unique<LoopTestCampaign>(false, m_quits), failed.campaign);
        GameLoopTestAccess::ChooseAtConsole(*m_game, failed.atConsole);
        RequestLevelAndWaitForTheWorker();
        UITestSupport::ColouredLog log;
        GameLoopTestAccess::RunFrame(*m_game);
        EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
        EXPECT_EQ(log.In(Rgba::RED),
                  std::vector<std::string>{"ERROR: The level could not be loaded; back to the menus.\n"});
        EXPECT_EQ(m_game->GetCampaign(), nullptr);
        EXPECT_EQ(m_quits, 0);
        EXPECT_TRUE(selections.Take().empty());
        WaitFor([this] { return GameLoopTestAccess::IsDoneLoading(*m_game); });
        RunFramesWhileIn(TheGame::GAME_STATE_LOADING_MENUS);
        EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_MENUS);
        EXPECT_EQ(selections.Take(), failed.selections);
        for (int frame = 0; frame < 100 && !theGameUI->GetCurrentReadyScreen(); ++frame) {
            Pause();
            GameLoopTestAccess::RunFrame(*m_game);
        }
        ASSERT_NE(theGameUI->GetCurrentReadyScreen(), nullptr);
        EXPECT_EQ(theGameUI->GetCurrentReadyScreen()->GetName(), failed.screen);
    }
}

// Ending the game between stages deletes the campaign without quitting it;
// event 10 from play quits the campaign and keeps it for the menus.
TEST_F(GameStateTest, TheWaysOutOfPlayAndOfAStageTransition)
{
    EnterMenusWithCampaign(true);
    RequestLevelAndWaitForTheWorker();
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_SCENE);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_PLAYING);
    m_game->FireGameEvent(TheGame::GAME_EVENT_STAGE_TRANSITION_REQUESTED);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_STAGE_TRANSITION);
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_GAME_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
    EXPECT_EQ(m_quits, 0);
    EXPECT_EQ(m_game->GetCampaign(), nullptr);
    WaitFor([this] { return GameLoopTestAccess::IsDoneLoading(*m_game); });
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_MENUS);

    m_game->SetCampaign(std::make_unique<LoopTestCampaign>(true, m_quits), "Puzzle");
    const GameCampaign* campaign = m_game->GetCampaign();
    RequestLevelAndWaitForTheWorker();
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_SCENE);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_PLAYING);
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_FREEPLAY_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
    EXPECT_EQ(m_quits, 1);
    EXPECT_EQ(m_game->GetCampaign(), campaign);
}

// The pyramid's level pictures loaded at boot: the first only without an
// adventure in progress, all twelve once the adventure is complete.
TEST_F(GameStateTest, TheBootPreloadsThePyramidUpToTheStageReached)
{
    for (int level = 1; level <= 13; ++level) {
        char name[80];
        std::snprintf(name, sizeof name, "gfx/ui/pyramid_progression/Pyramid_level_%02d.tpl", level);
        m_data.Write(name, TextureTestSupport::MakeTextureFile(8, 8, 10, 20, 30));
    }
    // How many of the pictures 01 to 13 are loaded.
    const auto loadedLevels = [] {
        int count = 0;
        for (int level = 1; level <= 13; ++level) {
            char name[80];
            std::snprintf(name, sizeof name, "gfx/ui/pyramid_progression/Pyramid_level_%02d", level);
            const Texture* texture =
                theTextureManager->GetTextureForName(QuilPath("GameDataPath", name), nullptr, false);
            if (texture && texture->IsLoaded())
                ++count;
        }
        return count;
    };
    m_game->PostThreadedLoadAfterStartup();
    theTextureManager->CommitRegistration();
    EXPECT_EQ(loadedLevels(), 1);

    NamedParams params;
    params.SetParam<std::string>("CampaignName", "adventure");
    theEventSystem->Fire("NewCampaign", &params);
    params.SetParam<std::string>("Params", "Easy");
    theEventSystem->Fire("StartNewAdventure", &params);
    theEventSystem->Fire("AdventureCampaignComplete", nullptr);
    ASSERT_NE(theStats->GetAdventureCampaignStat(11), 0u);
    m_game->PostThreadedLoadAfterStartup();
    theTextureManager->CommitRegistration();
    EXPECT_EQ(loadedLevels(), 12);
}

// Every input event locks the controller for play; one that is not a
// press goes on untaken, and so does a press in the menus that no
// developer key takes.
TEST_F(GameStateTest, EveryInputEventLocksTheControllerAndOnlyPressesMayBeTaken)
{
    CampaignTestSupport::CampaignEventRecorder locks({"LockControllerForPlay"});
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    EXPECT_FALSE(GameLoopTestAccess::ProcessInputEvent(*m_game, InputEvent(InputEvent::RELEASED, KeySpace, 1)));
    EXPECT_FALSE(GameLoopTestAccess::ProcessInputEvent(*m_game, InputEvent(InputEvent::PRESSED, KeySpace, 1)));
    EXPECT_EQ(locks.Take().size(), 2u);
}

// Every level load saves the profile, also one whose build failed, and so
// does the end of a game.
TEST_F(GameStateTest, EachLevelLoadSavesTheProfile)
{
    ASSERT_TRUE(theProfileSystem->GetProfileManager().CreateAndSelectProfile("Player"));
    // The profiles' loading is over, as once the game has booted.
    theProfileSystem->PostThreadedLoadAfterStartup();
    const std::filesystem::path saved = m_profiles.Path() / ProfileSystem::GetProfileFileName("Player");
    std::filesystem::remove(saved);
    EnterMenusWithCampaign(true);
    RequestLevelAndWaitForTheWorker();
    EXPECT_TRUE(std::filesystem::exists(saved));
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_SCENE);

    std::filesystem::remove(saved);
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_GAME_REQUESTED);
    WaitFor([this] { return GameLoopTestAccess::IsDoneLoading(*m_game); });
    RunFramesWhileIn(TheGame::GAME_STATE_LOADING_MENUS);
    // Ending a game saves again what its quit campaign banked.
    EXPECT_TRUE(std::filesystem::exists(saved));
    std::filesystem::remove(saved);
    m_game->SetCampaign(std::make_unique<LoopTestCampaign>(false, m_quits), "Puzzle");
    RequestLevelAndWaitForTheWorker();
    EXPECT_TRUE(std::filesystem::exists(saved));
}

// The developer's timing lines over the game's frame.
class ShowTimingTest : public FlowTestSupport::ScreenTest
{
protected:
    static void SetShowTiming(bool show)
    {
        auto* variable = dynamic_cast<GameVarBool*>(theGameVarManager->FindGameVar("ShowTiming"));
        ASSERT_NE(variable, nullptr);
        variable->Set(show);
    }
};

// Set, five green lines whose tops step down by 16 from the first; unset,
// nothing.
TEST_F(ShowTimingTest, FiveGreenLinesOnlyWhileTheVariableIsSet)
{
    const auto game = std::make_unique<TheGame>();
    GameLoopTestAccess::ShowTiming(*game);
    EXPECT_TRUE(m_renderer.m_quads.empty());

    SetShowTiming(true);
    GameLoopTestAccess::ShowTiming(*game);
    SetShowTiming(false);
    std::vector<float> lineTops;
    float left = 1e9f;
    for (const auto& glyph : m_renderer.m_quads) {
        EXPECT_EQ(glyph.colour, Rgba::GREEN);
        left = std::min(left, glyph.mins.x);
        if (lineTops.empty() || glyph.mins.y > lineTops.back() + 8.0f)
            lineTops.push_back(glyph.mins.y);
    }
    ASSERT_EQ(lineTops.size(), 5u);
    for (size_t line = 1; line < lineTops.size(); ++line)
        EXPECT_NEAR(lineTops[line] - lineTops[0], 16.0f * static_cast<float>(line), 0.5f);
    // The first glyph's own bearing moves it a little from the line's x.
    EXPECT_NEAR(left, 15.0f, 1.0f);
    EXPECT_NEAR(lineTops[0], 30.0f, 0.5f);
}
}
