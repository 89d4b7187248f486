#pragma once
// The game subsystem, the topmost engine service. After the engine has
// started it boots the game through its own machine ("GameMainState"): the
// start screens, then the splash and loading screens while the subsystem
// loading thread reads the game's data, then the loading screen's fade over
// the title. From then on, in the boot's last state, it runs the game state
// machine ("GameState"): menus, loading, play and stage transitions. It
// draws the whole picture of every frame from its Update.
//
// Threads: the loading thread builds the game clock's link, the font, the
// screen managers and the input handlers, and publishes the start of the
// boot last (an atomic flag); the main thread alone fires the boot
// machine's events and runs its handlers. The loading workers share only
// the done flag with the main thread, under m_mutex.
#include "core/AutoRegisteringSubsystem.h"
#include "core/Clock.h"
#include "core/EventTrackable.h"
#include "core/SubsystemImplementation.h"
#include "core/Vector2.h"
#include "statemachine/StateMachine.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AnimInstance;
class EffectEmitter;
class FontBitmap;
class GameCampaign;
class InputEvent;
class LevelSelectUIManager;
class LoadingScreenManager;
class Mutex;
class QuilPath;
class NamedParams;
class ShooterController;
class StartScreenManager;
class Texture;
class UIMessageBox;

class TheGame : public SubsystemImplementation, public EventTrackable
{
public:
    enum MainState
    {
        MAIN_STATE_INITIAL,
        MAIN_STATE_START_SCREENS,
        MAIN_STATE_SPLASH_SCREENS,
        MAIN_STATE_WAITING_ON_LOADING_THREAD,
        MAIN_STATE_FADING_LOADING_SCREEN,
        MAIN_STATE_RUNNING,
        MAIN_STATE_COUNT
    };
    enum MainStateEvents
    {
        MAIN_EVENT_START,
        MAIN_EVENT_SHOW_SPLASH_SCREENS_AND_START_LOADING,
        MAIN_EVENT_START_SCREENS_SHOWN,
        MAIN_EVENT_SPLASH_SCREENS_SHOWN,
        MAIN_EVENT_LOADING_END,
        MAIN_EVENT_LOADING_SCREEN_FADED,
        MAIN_EVENT_COUNT
    };
    enum GameStates
    {
        GAME_STATE_INITIAL,
        GAME_STATE_WAIT,
        GAME_STATE_MENUS,
        GAME_STATE_LOADING_MENUS,
        GAME_STATE_LOADING_SCENE,
        GAME_STATE_PLAYING,
        GAME_STATE_STAGE_TRANSITION,
        GAME_STATE_COUNT
    };
    enum GameEvents
    {
        GAME_EVENT_APPLICATION_LOAD_COMPLETED,
        GAME_EVENT_SCENE_STORY_WAIT_ON_USER,
        GAME_EVENT_MENUS_LOAD_COMPLETED,
        GAME_EVENT_SCENE_LOAD_COMPLETED,
        GAME_EVENT_NEW_GAME_REQUESTED,
        GAME_EVENT_NEXT_LEVEL_REQUESTED,
        GAME_EVENT_STAGE_TRANSITION_REQUESTED,
        GAME_EVENT_NEXT_STAGE_REQUESTED,
        GAME_EVENT_RESTART_REQUESTED,
        GAME_EVENT_END_GAME_REQUESTED,
        GAME_EVENT_END_FREEPLAY_REQUESTED,
        GAME_EVENT_COUNT
    };

    // The 4:3 play area inside the 16:9 view, in virtual units.
    static const Vector2 GAMEPLAY_REGION_SIZE_IN_VIRTUAL_COORDS;
    static const Vector2 VIEWPORT_SIZE_IN_VIRTUAL_COORDS;

    TheGame();
    ~TheGame() override;
    TheGame(const TheGame&) = delete;
    TheGame& operator=(const TheGame&) = delete;

    void PreStartup() override;
    void Startup() override;
    void PreThreadedLoadAfterStartup() override;
    // Reads the game's definition files. A broken file ends the program
    // with a report of the reader's message (file, line and key).
    void ThreadedLoadAfterStartup() override;
    void PostThreadedLoadAfterStartup() override;
    void Shutdown() override;
    void Update() override;

    // The completion of every loading worker: sets the done flag.
    void DoneLoading();
    // The game's console commands, registered once the boot's loading is
    // complete.
    void RegisterCommands();
    // The menus' and the application's events, connected right after the
    // commands.
    void RegisterEvents();

    // The side panels beside the gameplay region, while the screens ask for
    // them: the stage's pictures in the adventure, else the story panels.
    // Drawn at the end of each frame's game drawing.
    void DisplayDoorsIfWidescreen();

    // Paces play; hangs below the application clock once the boot has begun.
    Clock& GetGameClock() { return m_gameClock; }
    // Made once loading completes; null before.
    ShooterController* GetShooterController() const { return m_shooterController.get(); }
    MainState GetMainState() const { return m_mainState.m_currentState; }
    GameStates GetGameState() const { return m_gameState.m_currentState; }
    // Null while no game is in progress.
    GameCampaign* GetCampaign() const { return m_campaign.get(); }

    // The game state machine's events, for the level and stage requests.
    void FireGameEvent(GameEvents event) { m_gameState.event(event, this); }
    // The campaign of the game requested next.
    void SetCampaign(std::unique_ptr<GameCampaign> campaign, const std::string& name);
    // After the next scene has loaded, wait on the story screen.
    void SetWaitForStory(bool wait) { m_waitForStory = wait; }
    // The next scene load builds this level of this game type; once only.
    void SetLevelToLoad(const std::string& name, const std::string& type)
    {
        m_levelName = name;
        m_levelType = type;
    }
    void RequestLevelSelectRebuild() { m_rebuildLevelSelect = true; }

    // Keeps the campaign when its name and difficulty match the requested
    // ones, else makes it anew; then loads the game's next level.
    void RequestNewGame();
    void RequestNextLevel() { m_gameState.event(GAME_EVENT_NEXT_LEVEL_REQUESTED, this); }
    void RequestNextStage();
    void RequestGameWon();
    // The end of a level in a campaign: the pyramid at the end of a stage,
    // else the doors to the next level; then the campaign moves on.
    void AdvanceLevel();
    // Only in play; pausing only over the HUD. Pausing pushes "Paused",
    // resuming pops it.
    void PauseGame(bool pause);
    // Chooses among a level's next level, a puzzle campaign's win and the
    // end of a stage.
    void NextLevel();
    // Optionally completes the level first; saves, then the doors close on
    // the way to the menus.
    void EndGame(bool advanceFirst);
    void RequestEndGame() { m_gameState.event(GAME_EVENT_END_GAME_REQUESTED, this); }
    void RequestEndFreeplay() { m_gameState.event(GAME_EVENT_END_FREEPLAY_REQUESTED, this); }
    void WonPuzzleCampaign() { RequestEndGame(); }
    // The stage's doors, then the story, beneath which the stage's first
    // level loads.
    void PushTransitionStoryScreens();
    // An empty relative part gives the plain doors; else the stage's door
    // pictures, announced to the door dialog.
    void SetDoorTransition(const QuilPath& root);
    std::string GetCurrentDoorTransition() const
    {
        return m_doorTransitionName.empty() ? "DoorTransition" : m_doorTransitionName;
    }

    // The menus' roads into a game: the adventure, then the puzzle and
    // free-play roads ("SelectPuzzleCampaign", "SelectFreeplayCampaign",
    // "OnSelectedCampaignLevel", "StartNewFreeplayLevel",
    // "UIDoneWithFreeplayMenu", in their own file). Each works on the
    // campaign the selection made; a choice that arrives while a level or
    // the menus load is ignored, with a log line.
    void RequestNewAdventureCampaign(const NamedParams& params);
    void ContinueAdventureCampaign(const NamedParams& params);
    void StartNewAdventureCampaign(const NamedParams& params);
    void RequestNewPuzzleCampaign(const NamedParams& params);
    void OnSelectedFreeplayCampaign(const NamedParams& params);
    void OnSelectedFreeplayLevel(const NamedParams& params);
    void StartNewFreeplayCampaign(const NamedParams& params);
    void DoneWithFreeplayCampaignMenu(const NamedParams& params);
    void OnContinueGameShowStory(const NamedParams& params);
    void OnFinishedReadingStory(const NamedParams& params);
    void OnShowScreenStore(const NamedParams& params);
    void SkipLevel(const NamedParams& params);
    void Event_AdvanceLevel(const NamedParams& params);
    void Event_StartLoading(const NamedParams& params);
    void OnDisplayWidescreenDoors() { m_showWidescreenDoors = true; }
    void OnHideWidescreenDoors() { m_showWidescreenDoors = false; }
    void OnPauseGameEvent() { PauseGame(true); }
    void OnUnpauseGameEvent() { PauseGame(false); }
    void OnFinishedWithOptionsScreen(const NamedParams& params);
    // Null while no level-select screen is offered.
    LevelSelectUIManager* GetLevelSelectUIManager() const { return m_levelSelectUIManager.get(); }
    // The menus build a new level-select manager on their next frame.
    bool IsLevelSelectRebuildPending() const { return m_rebuildLevelSelect; }
    // The level the next load goes to by name; empty for the campaign's own.
    const std::string& GetRequestedLevelName() const { return m_levelName; }

private:
    // Steps the game state machine's frames in tests.
    friend class GameLoopTestAccess;
    // A worker builds into the current campaign while the game loads: a
    // selection then would pull it from under the worker, so it is dropped,
    // with a line naming the event.
    bool IsSelectionIgnoredWhileLoading(const char* eventName) const;
    // The adventure's handlers need the campaign the selection made.
    bool HasCampaignFor(const char* eventName) const;
    void FetchSidePanels(const std::string& leftPanel, const std::string& rightPanel);

    void OnLoadComplete();
    static void Command_Load(const std::string& arguments);
    static void Command_EndFreeplay(const std::string& arguments);
    static void Command_NextLevel(const std::string& arguments);
    static void Command_Restart(const std::string& arguments);
    static void Command_TestEffect(const std::string& arguments);
    static void Command_SetDebugEffect(const std::string& arguments);
    static void Command_GiveAnkhCoins(const std::string& arguments);
    bool ProcessInputEvent(const InputEvent& event);
    bool HandleKeyDownAlways(const InputEvent& event);
    bool HandleKeyDownPlayingPausedOrNot(const InputEvent& event);
    bool HandleKeyDownPlayingNotPaused(const InputEvent& event);
    void RestartLevelFromFile();
    void ShowTiming() const;
    void OnAppGainFocus(const NamedParams& params);
    void OnAppLoseFocus(const NamedParams& params);
    bool IsDoneLoading() const;

    void SetUpMainState();
    void MainStateShowStartScreens_Update();
    void MainStateShowSplashScreens_Update();
    void MainStateWaitingOnLoadingThread_Update();
    void MainStateFadeLoadingScreen_Entry();
    void MainStateFadeLoadingScreen_Update();
    void MainStateRunning_Update();
    void UpdateAndDrawLoadingScreen();

    void SetUpGameState();
    void Menus_Entry();
    void Menus_RunFrame();
    void Menus_Exit();
    void LoadingMenus_Entry();
    void LoadingMenus_RunFrame();
    void LoadingScene_Entry();
    void LoadingScene_RunFrame();
    void Playing_Entry();
    void Playing_RunFrame();
    void Playing_Exit();
    void Transition_Entry();
    void QuitCampaignStateTransition();
    void QuitFreeplayStateTransition();
    void QuitAndSaveCampaign();
    void Event_DrawLoadingAnim(const NamedParams& params);
    // Starts the loading animation and clears the done flag.
    void BeginLoading();
    void EndLoadingAnimation();
    // What the scene loader handed over for this thread to do.
    void OnLevelBuilt(bool built, const std::string& failure);
    // After a failed level load, back where the level was chosen (that
    // campaign's level-select screen, or the console), under the box that
    // says why; its OK closes it.
    void ShowLevelLoadFailure(const std::string& failure);
    void ReturnToLevelChoice();
    void CloseLevelLoadFailure();

    class MenuLoader;

    bool m_doneLoading = false;
    bool m_waitForStory = false;
    bool m_rebuildLevelSelect = false;
    bool m_loadComplete = false;
    // Guarded by m_mutex with the done flag: the scene loader's outcome.
    bool m_levelBuilt = true;
    std::string m_levelLoadFailure;
    std::unique_ptr<UIMessageBox> m_levelLoadFailureBox;
    // The level being played was asked for with the console's Load, not
    // chosen on a menu screen.
    bool m_levelChosenAtConsole = false;
    // Free play was left with its campaign kept: the menus come back where
    // its level was chosen, that mode's level-select page, rather than on
    // the main menu.
    bool m_backToLevelChoice = false;
    // The resource-group change of each loading state has begun.
    bool m_hasMenusGroupStartedLoading = false;
    bool m_hasSceneGroupStartedLoading = false;
    // Set last by the loading thread once the managers exist; the main
    // thread then starts the boot machine.
    std::atomic<bool> m_bootReady = false;
    std::unique_ptr<EffectEmitter> m_debugEffectEmitter;
    Clock m_gameClock{nullptr};
    const FontBitmap* m_defaultFont = nullptr;
    // Kept until shutdown, which removes its input handler with it.
    std::unique_ptr<StartScreenManager> m_startScreenManager;
    std::unique_ptr<LoadingScreenManager> m_loadingScreenManager;
    std::unique_ptr<ShooterController> m_shooterController;
    std::string m_levelName;
    std::string m_levelType;
    std::string m_campaignName;
    std::string m_difficultyName;
    std::string m_doorTransitionName;
    bool m_showWidescreenDoors = false;
    // The store opened over the paused level put the menu music on.
    bool m_storeChangedMusic = false;
    // The side panels of one stage (named by its left panel), fetched once
    // for it and kept loaded: left edge, left panel, right panel, right
    // edge; all null when one of them is missing.
    std::string m_sidePanelNames;
    std::array<const Texture*, 4> m_sidePanels{};
    // Played at the pointer by the developer's "O".
    std::string m_debugEffectName = "fireball_explode";
    std::unique_ptr<GameCampaign> m_campaign;
    std::unique_ptr<LevelSelectUIManager> m_levelSelectUIManager;
    // Made with the game, so that every worker's completion finds it.
    std::unique_ptr<Mutex> m_mutex;
    std::unique_ptr<AnimInstance> m_loadingAnim;
    float m_loadingAnimTime = 0.0f;
    StateMachine<TheGame, MainState, MAIN_STATE_COUNT, MainStateEvents, MAIN_EVENT_COUNT> m_mainState{
        MAIN_STATE_INITIAL, "GameMainState"};
    StateMachine<TheGame, GameStates, GAME_STATE_COUNT, GameEvents, GAME_EVENT_COUNT> m_gameState{GAME_STATE_INITIAL,
                                                                                                 "GameState"};
};

extern AutoRegisteringSubsystem<TheGame> theGame;
