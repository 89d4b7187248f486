/*
 * Runs the game from boot to play with two state machines stepped on the main thread. The main one
 * goes from start screens through splash and loading screens to running, and there updates the
 * game one, which moves among menus, loading, play and stage transitions. Commands, UI events and
 * dialog callbacks ask for a change by raising a game event; the table in SetUpGameState says
 * where it leads. Levels and menu pictures load on worker threads, whose results pass through
 * fields guarded by m_mutex that the loading states poll each frame. The campaign must outlive a
 * level load, as the worker builds into it.
 */
#include "game/flow/TheGame.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "console/BindSystem.h"
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/DevConsoleSystem.h"
#include "console/GameVarBool.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/EngineGameVars.h"
#include "core/EventSystem.h"
#include "core/HeapManagerTable.h"
#include "core/LogSystem.h"
#include "core/Mutex.h"
#include "core/MutexLock.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "core/SubsystemManager.h"
#include "core/ThreadRunnable.h"
#include "core/ThreadSystem.h"
#include "core/TimeSystem.h"
#include "core/WiiHeapManager.h"
#include "files/FileSystem.h"
#include "files/QuilPath.h"
#include "game/flow/FullScreenPicture.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameEventList.h"
#include "game/flow/GameLevelLoadingThread.h"
#include "game/flow/LevelLoadRequest.h"
#include "game/flow/LevelSelectUIManager.h"
#include "game/flow/LoadingScreenManager.h"
#include "game/flow/PlayKeys.h"
#include "game/flow/StartScreenManager.h"
#include "game/powerups/Powerups.h"
#include "game/results/StatsManager.h"
#include "game/scenes/Scene.h"
#include "game/scenes/SceneViewport.h"
#include "game/scenery/FloatingGameText.h"
#include "game/shooter/ShooterController.h"
#include "game/shooter/ShooterStore.h"
#include "game/powerups/Treasures.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/tracks/SceneRenderPass.h"
#include "game/tracks/Track.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/DebugIntervalTimer.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "input/InputChannel.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "platform/wii/MemoryPackModule.h"
#include "platform/wii/WiiApplication.h"
#include "platform/wii/WiiFileSystem.h"
#include "platform/wii/WiiHomeMenu.h"
#include "profiles/ProfileSystem.h"
#include "profiles/Zarel3ProfileData.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"
#include "ui/UIMessageBox.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <optional>

// Startup draws through the renderer and its window, and PreThreadedLoadAfterStartup reaches for
// the time, font, input, bind and UI systems, so those have to be up before the game starts.
template <>
void SubsystemBase<TheGame>::SetDependencies()
{
    AddStartupRequirement(theInputSystem);
    AddStartupRequirement(theGameUI);
    AddStartupRequirement(theAnimSystem);
    AddStartupRequirement(theThreadSystem);
    AddStartupRequirement(theRenderer);
    AddStartupRequirement(theTimeSystem);
    AddStartupRequirement(theEffectSystem);
    AddStartupRequirement(theCursorSystem);
    AddStartupRequirement(theBindSystem);
    AddStartupRequirement(theDevConsole);
    AddStartupRequirement(theFontSystem);
    AddStartupRequirement(theSoundSystem2D);
    AddStartupRequirement(theProfileSystem);
    AddStartupRequirement(theConfigFileLoader);
    AddStartupRequirement(theGameRenderWindow);
    AddUseRequirement(theStats);
    AddUseRequirement(thePowerups);
    AddUseRequirement(theZarel3ProfileData);
}

AutoRegisteringSubsystem<TheGame> theGame("TheGame", UPDATE_QUEUE_GAME);

const Vector2 TheGame::GAMEPLAY_REGION_SIZE_IN_VIRTUAL_COORDS(800.0f, 600.0f);
// The viewport is as high as the play region but wider: 1067 - 800 leaves 267 units of width
// outside the region, about a quarter of the whole.
const Vector2 TheGame::VIEWPORT_SIZE_IN_VIRTUAL_COORDS(1067.0f, 600.0f);

namespace
{
GameVarBool gv_showTiming("ShowTiming", false, GameVar::DONT_ARCHIVE, "(No description)");

// The measured interval of a frame's part, for ShowTiming.
class GameIntervalTimer : public DebugIntervalTimer
{
public:
    // The base class's times are in seconds, so an interval of 0.016 reads as 16 ms.
    double GetMilliseconds() const { return (m_stopTime - m_startTime) * 1000.0; }
};

// The game update and game draw timers run inside the span of timerGSMUpdate, so their figures are
// part of its figure and must not be added to it. Only Playing_RunFrame sets them; in other states
// they keep the values of the last frame played.
GameIntervalTimer timerGSMUpdate;
GameIntervalTimer timerUIDraw;
GameIntervalTimer timerDebugEffects;
GameIntervalTimer timerGameUpdate;
GameIntervalTimer timerGameDraw;

constexpr float START_SCREEN_SECONDS = 5.0f;
constexpr float START_SCREENS_TOTAL_SECONDS = 20.0f;
constexpr float SPLASH_SCREEN_SECONDS = 8.0f;
// The game's load lines go to a channel the console leaves out by default.
constexpr unsigned int LOADING_LOG_CHANNEL = 0x40000000;
// The registration channel of the menus' textures.
constexpr uint32_t MENU_TEXTURE_CHANNEL = 1;
constexpr int STAGE_COUNT = 11;
// The adventure statistics read for the pyramid: the stage reached, and
// whether the adventure is complete.
constexpr int PYRAMID_STAT_STAGE = 0;
// Equal to STAGE_COUNT by value only: this is an index given to GetAdventureCampaignStat, the
// other a number of stages. Changing one does not call for changing the other.
constexpr int PYRAMID_STAT_COMPLETE = 11;
constexpr int SKIP_LEVEL_GROUP = 10000;
constexpr int AFTER_THE_SHOPS_GROUP = 10000;

// The subsystems that start after the game (those that need it) still load
// when the game's own loading is done; the menus wait for them too.
bool IsEverySubsystemLoaded()
{
    // One holder still loading is enough for false. The list holds the game too, so the answer
    // cannot turn true before the game's own threaded loading is marked done.
    for (const SubsystemBaseParent* holder : theSubsystemManager.GetAllSubsystems()) {
        if (!holder->IsDoneWithThreadedLoad())
            return false;
    }
    return true;
}

// Callers stand between BeginRegistration and EndRegistration, so the texture is asked for while
// the menu channel is open. The name is a path under the game's data, without extension; a null
// texture is passed over without a report.
void RegisterMenuTexture(const std::string& name, bool alwaysLoad = false)
{
    Texture* texture = theTextureManager->GetTextureForName(QuilPath("GameDataPath", name), nullptr, true);
    if (texture && alwaysLoad)
        texture->SetToAlwaysLoad();
}

// Every level thumbnail under the maps: its folder as found, its name in
// lower case. A mod's thumbnail's texture is held in the mods' part of the
// memory, as its picture is: those the part cannot hold are left out.
void RegisterLevelThumbnails()
{
    const QuilPath maps("GameDataPath", "maps");
    std::size_t leftOut = 0;
    for (const QuilPath& file : theFileSystem->GetFileList(maps, "thumb_.*", true, PlatformFileSystem::SEARCH_FILES)) {
        // Emplaced for a mod's file only and destroyed at the end of each turn of the loop, so one
        // mod's thumbnail does not leave the scope open for a game's file that follows. It also
        // serves below as the mark of whose file this is.
        std::optional<DataFileMemory::Scope> scope;
        if (!theFileSystem->IsGameFile(file))
            scope.emplace(maps.GetStringVersion(), true, false);
        try {
            std::string name = file.GetFileNameWithoutExtension();
            // The character goes in as unsigned because std::tolower is undefined for negative
            // values, which a plain char above 127 can have.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            RegisterMenuTexture(file.GetDirectoryPart().GetStringVersion() + "/" + name);
        } catch (const std::bad_alloc&) {
            // No scope means one of the game's own thumbnails: running out of memory there is not
            // tolerated and goes on to the caller.
            if (!scope)
                throw;
            ++leftOut;
        }
    }
    if (leftOut > 0)
        theLog->Printf(Rgba::RED,
                       "ERROR: %zu of the mods' level thumbnails are left out: the memory the game leaves mods "
                       "cannot hold them.\n",
                       leftOut);
}

// The pyramid's level pictures up to the stage reached: 01 to n + 1, at
// most 01 to 12 once the adventure is complete.
void RegisterPyramidLevels(unsigned int stagesReached)
{
    // The name has two digits made from i: 9 gives '0' and 9, 10 gives '1' and 0, 12 gives '1' and
    // 2. With no stage reached the loop still registers picture 01. The tens digit can only be 0
    // or 1, so the scheme holds up to picture 19.
    for (unsigned int i = 1; i <= stagesReached + 1; ++i) {
        char name[80];
        std::snprintf(name, sizeof name, "gfx/ui/pyramid_progression/Pyramid_level_%c%u", i < 10 ? '0' : '1', i % 10);
        RegisterMenuTexture(name);
    }
}

unsigned int AdventureStagesReached()
{
    // Completion is asked first and outranks the stage reached: it gives 11, and so pictures 01 to
    // 12.
    if (theStats->GetAdventureCampaignStat(PYRAMID_STAT_COMPLETE) != 0)
        return STAGE_COUNT;
    return theStats->GetAdventureCampaignStat(PYRAMID_STAT_STAGE);
}

void RegisterPyramidProgression(unsigned int stagesReached)
{
    RegisterMenuTexture("gfx/ui/pyramid_progression/Pyramid_progression_bg");
    RegisterPyramidLevels(stagesReached);
    RegisterMenuTexture("gfx/ui/pyramid_progression/Pyramid_progression_fg");
}

void Command_Pause(const std::string&)
{
    if (theGame.IsReady())
        theGame->PauseGame(true);
}

void Command_Unpause(const std::string&)
{
    if (theGame.IsReady())
        theGame->PauseGame(false);
}

// The doors close over what is shown, and once they are shut the screens
// they hide leave without out-animations: the menus' resource group is about
// to drop those screens' images, and nothing of them would be seen anyway.
void PushDoorsToMenus(const std::string& doors, const std::function<void()>& request)
{
    // The callback runs after this function has returned, so it holds copies of the dialog's name
    // and of the request. The screens below go before the request is made, while the doors still
    // hide them.
    theGameUI->PushDialog(doors, [doors, request] {
        theGameUI->ClearScreenStackBelow(doors);
        request();
    });
}

// Only the word "true", in any case, advances the campaign before the game ends; no argument
// counts as false.
void Command_EndGame(const std::string& arguments)
{
    if (theGame.IsReady())
        theGame->EndGame(stricmp(arguments, "true") == 0);
}

void Command_TogglePowerups(const std::string&)
{
    const bool enabled = !thePowerups->ArePowerupsEnabled();
    thePowerups->SetPowerupsEnabled(enabled);
    theLog->Printf(enabled ? "Powerups enabled\n" : "Powerups disabled\n");
}

// A decimal count, 0 when none is read; beyond an int's range it is the
// nearest int rather than whatever the overflow leaves.
int ReadCoinCount(const std::string& text)
{
    // "3000000000" becomes 2147483647, "-5" stays -5 and "abc" gives 0. Where long is as wide as
    // int, strtol itself stops at the same limits and the clamp changes nothing.
    const long count = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Music is asked for through an event that carries the track's name, so nothing here waits for the
// track or learns whether it started.
void FirePlayMusic(const std::string& track)
{
    // Which track the game asked for, whether or not the sound kit can play it.
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Music track requested: %s", track.c_str());
    NamedParams params;
    params.SetParam("TrackName", track);
    theEventSystem->Fire(GAME_EVENT_PLAY_MUSIC_TRACK, &params);
}
} // namespace

// Registers the menus' pictures on its worker while the loading dialog
// animates.
class TheGame::MenuLoader : public ThreadRunnable
{
public:
    // The worker only opens and closes the registration. CommitRegistration is left to
    // LoadingMenus_RunFrame, which calls it on the main thread once this has finished and the
    // menus' resource group has loaded.
    void Run() override
    {
        theTextureManager->BeginRegistration(MENU_TEXTURE_CHANNEL);
        RegisterMenuTexture("gfx/cursors/Crosshair");
        RegisterLevelThumbnails();
        RegisterPyramidProgression(AdventureStagesReached());
        theTextureManager->EndRegistration();
    }
};

// Only the tables are filled here, no event is raised: both machines stay in their initial states
// until Update starts the main one and the end of the loading screen starts the game one.
TheGame::TheGame() : m_mutex(std::make_unique<Mutex>())
{
    SetUpMainState();
    SetUpGameState();
    theApplication->SetGameDescription("Zarel 3", "Brindlecap", GetVersionString(), GetBuildNumber());
}

TheGame::~TheGame() = default;

// The main machine is a chain: each event leads from one state to the next and no row leads back,
// so the boot is gone through once per run.
void TheGame::SetUpMainState()
{
    m_mainState.addUpdateMethod(MAIN_STATE_START_SCREENS, &TheGame::MainStateShowStartScreens_Update);
    m_mainState.addUpdateMethod(MAIN_STATE_SPLASH_SCREENS, &TheGame::MainStateShowSplashScreens_Update);
    m_mainState.addUpdateMethod(MAIN_STATE_WAITING_ON_LOADING_THREAD, &TheGame::MainStateWaitingOnLoadingThread_Update);
    m_mainState.addEntryMethod(MAIN_STATE_FADING_LOADING_SCREEN, &TheGame::MainStateFadeLoadingScreen_Entry);
    m_mainState.addUpdateMethod(MAIN_STATE_FADING_LOADING_SCREEN, &TheGame::MainStateFadeLoadingScreen_Update);
    m_mainState.addUpdateMethod(MAIN_STATE_RUNNING, &TheGame::MainStateRunning_Update);
    m_mainState.addEventMethod(MAIN_EVENT_START, MAIN_STATE_INITIAL, MAIN_STATE_START_SCREENS, nullptr);
    m_mainState.addEventMethod(MAIN_EVENT_START_SCREENS_SHOWN, MAIN_STATE_START_SCREENS, MAIN_STATE_SPLASH_SCREENS,
                               nullptr);
    m_mainState.addEventMethod(MAIN_EVENT_SPLASH_SCREENS_SHOWN, MAIN_STATE_SPLASH_SCREENS,
                               MAIN_STATE_WAITING_ON_LOADING_THREAD, nullptr);
    m_mainState.addEventMethod(MAIN_EVENT_LOADING_END, MAIN_STATE_WAITING_ON_LOADING_THREAD,
                               MAIN_STATE_FADING_LOADING_SCREEN, nullptr);
    m_mainState.addEventMethod(MAIN_EVENT_LOADING_SCREEN_FADED, MAIN_STATE_FADING_LOADING_SCREEN, MAIN_STATE_RUNNING,
                               nullptr);
    // The index is the state's number, so the order here has to follow the enum, and a state added
    // there needs its name in the same place.
    const char* const stateNames[] = {"Initial",
                                      "StartScreens",
                                      "StartLoadingThreadAndShowSplashScreens",
                                      "WaitingOnLoadingThread",
                                      "FadingLoadingScreen",
                                      "Main Running"};
    for (int s = 0; s < MAIN_STATE_COUNT; ++s)
        m_mainState.setStateName(static_cast<MainState>(s), stateNames[s]);
    // Event 0 keeps its number as its name.
    const char* const eventNames[] = {nullptr, "ShowSplashScreensAndStartLoading", "StartScreensShown",
                                      "SplashScreensShown", "LoadingEnd", "LoadingScreenFaded"};
    // Starts at 1 because slot 0 holds a null pointer, which must not be passed on as a name.
    for (int e = 1; e < MAIN_EVENT_COUNT; ++e)
        m_mainState.setEventName(static_cast<MainStateEvents>(e), eventNames[e]);
    m_mainState.enableLogging(true);
}

void TheGame::SetUpGameState()
{
    // WAIT has no method of its own: while a loaded level waits for the story to be read, nothing
    // of the game is updated or drawn and only the UI runs. INITIAL has none either, since the
    // boot screens are the main machine's work.
    m_gameState.addEntryMethod(GAME_STATE_MENUS, &TheGame::Menus_Entry);
    m_gameState.addUpdateMethod(GAME_STATE_MENUS, &TheGame::Menus_RunFrame);
    m_gameState.addExitMethod(GAME_STATE_MENUS, &TheGame::Menus_Exit);
    m_gameState.addEntryMethod(GAME_STATE_LOADING_MENUS, &TheGame::LoadingMenus_Entry);
    m_gameState.addUpdateMethod(GAME_STATE_LOADING_MENUS, &TheGame::LoadingMenus_RunFrame);
    m_gameState.addEntryMethod(GAME_STATE_LOADING_SCENE, &TheGame::LoadingScene_Entry);
    m_gameState.addUpdateMethod(GAME_STATE_LOADING_SCENE, &TheGame::LoadingScene_RunFrame);
    m_gameState.addEntryMethod(GAME_STATE_PLAYING, &TheGame::Playing_Entry);
    m_gameState.addUpdateMethod(GAME_STATE_PLAYING, &TheGame::Playing_RunFrame);
    m_gameState.addExitMethod(GAME_STATE_PLAYING, &TheGame::Playing_Exit);
    m_gameState.addEntryMethod(GAME_STATE_STAGE_TRANSITION, &TheGame::Transition_Entry);
    // The same event may appear with several starting states; what it does depends on where the
    // game is. A request made in a state that has no row for it has nowhere to lead here, so a new
    // way into a state needs a row of its own. The action, where there is one, does the clearing
    // up that belongs to that one way out.
    const struct
    {
        GameStates from;
        GameEvents event;
        GameStates to;
        void (TheGame::*action)();
    } transitions[] = {
        {GAME_STATE_INITIAL, GAME_EVENT_APPLICATION_LOAD_COMPLETED, GAME_STATE_MENUS, nullptr},
        {GAME_STATE_MENUS, GAME_EVENT_NEW_GAME_REQUESTED, GAME_STATE_LOADING_SCENE, nullptr},
        {GAME_STATE_STAGE_TRANSITION, GAME_EVENT_NEW_GAME_REQUESTED, GAME_STATE_LOADING_SCENE, nullptr},
        {GAME_STATE_PLAYING, GAME_EVENT_NEW_GAME_REQUESTED, GAME_STATE_LOADING_SCENE, nullptr},
        {GAME_STATE_PLAYING, GAME_EVENT_STAGE_TRANSITION_REQUESTED, GAME_STATE_STAGE_TRANSITION, nullptr},
        {GAME_STATE_STAGE_TRANSITION, GAME_EVENT_NEXT_STAGE_REQUESTED, GAME_STATE_LOADING_SCENE, nullptr},
        {GAME_STATE_PLAYING, GAME_EVENT_NEXT_LEVEL_REQUESTED, GAME_STATE_LOADING_SCENE, nullptr},
        {GAME_STATE_PLAYING, GAME_EVENT_RESTART_REQUESTED, GAME_STATE_LOADING_SCENE, nullptr},
        {GAME_STATE_LOADING_SCENE, GAME_EVENT_SCENE_LOAD_COMPLETED, GAME_STATE_PLAYING, nullptr},
        {GAME_STATE_WAIT, GAME_EVENT_SCENE_LOAD_COMPLETED, GAME_STATE_PLAYING, nullptr},
        {GAME_STATE_LOADING_SCENE, GAME_EVENT_SCENE_STORY_WAIT_ON_USER, GAME_STATE_WAIT, nullptr},
        {GAME_STATE_PLAYING, GAME_EVENT_END_GAME_REQUESTED, GAME_STATE_LOADING_MENUS,
         &TheGame::QuitCampaignStateTransition},
        {GAME_STATE_STAGE_TRANSITION, GAME_EVENT_END_GAME_REQUESTED, GAME_STATE_LOADING_MENUS,
         &TheGame::QuitCampaignStateTransition},
        {GAME_STATE_PLAYING, GAME_EVENT_END_FREEPLAY_REQUESTED, GAME_STATE_LOADING_MENUS,
         &TheGame::QuitFreeplayStateTransition},
        {GAME_STATE_LOADING_MENUS, GAME_EVENT_MENUS_LOAD_COMPLETED, GAME_STATE_MENUS, nullptr},
        // A level that could not be loaded, or no campaign to load it from,
        // leads back to the menus.
        {GAME_STATE_LOADING_SCENE, GAME_EVENT_END_GAME_REQUESTED, GAME_STATE_LOADING_MENUS,
         &TheGame::QuitCampaignStateTransition},
    };
    for (const auto& transition : transitions)
        m_gameState.addEventMethod(transition.event, transition.from, transition.to, transition.action);
    const char* const stateNames[] = {"Initial",      "Wait",    "Menus",          "LoadingMenus",
                                      "LoadingScene", "Playing", "StageTransition"};
    for (int s = 0; s < GAME_STATE_COUNT; ++s)
        m_gameState.setStateName(static_cast<GameStates>(s), stateNames[s]);
    // The last event keeps its number as its name.
    const char* const eventNames[] = {"ApplicationLoadCompleted", "SceneStoryWaitOnUser",     "MenusLoadCompleted",
                                      "SceneLoadCompleted",       "NewGameRequested",         "NextLevelRequested",
                                      "StageTransitionRequested", "NextStageRequested",       "RestartRequested",
                                      "EndGameRequested"};
    // Stops below GAME_EVENT_END_FREEPLAY_REQUESTED because the array has a name for each of the
    // ten events before it and no eleventh entry.
    for (int e = 0; e < GAME_EVENT_END_FREEPLAY_REQUESTED; ++e)
        m_gameState.setEventName(static_cast<GameEvents>(e), eventNames[e]);
    m_gameState.enableLogging(true);
}

void TheGame::PreStartup()
{
    // Paired with UnregisterMemoryPackData, the first call in Shutdown.
    RegisterMemoryPackData();
    // The save data's share of the console's internal storage.
    WiiFileSystem::SetFSBlockAndInodeUsage(5, 6);
}

void TheGame::Startup()
{
    // The viewport is set before the first frame, which only clears the screen to black. Update
    // shows the same black until the boot is ready, so the first start screen comes up from black.
    theGameRenderWindow->SetupViewport(GAMEPLAY_REGION_SIZE_IN_VIRTUAL_COORDS, VIEWPORT_SIZE_IN_VIRTUAL_COORDS);
    theRenderer->BeginRenderFrame();
    theGameRenderWindow->ClearScreenAndRestoreViewport(Rgba::BLACK);
    theRenderer->EndRenderFrame();
    // On the main thread: the menu's set-up draws, and the loading thread
    // would race the frames drawn meanwhile.
    theWiiHomeMenu.StartupHomeMenu();
}

// Runs on the loading thread, while the main thread may already be in Update. What is made here
// belongs to this thread until m_bootReady is set at the end, so anything the boot screens need
// has to be made before that line.
void TheGame::PreThreadedLoadAfterStartup()
{
    m_gameClock.SetParentClock(theTimeSystem->GetApplicationClock());
    FontBitmap* font = theFontSystem->GetFont(FontDescriptor("Zarel3", 0));
    m_defaultFont = font;
    theFontSystem->SetDefaultFont(font);
    // Barred for the whole boot; MainStateFadeLoadingScreen_Update allows it again once the
    // loading screen has faded out.
    theWiiApplication.AllowHomeMenuDisplay(false);
    // The input system guards its handler list against the main thread's
    // dispatch. The UI sees input before the bindings, and the game last.
    theInputSystem->RegisterHandlerCallback(
        [](const InputEvent& event) { return theGameUI->ProcessInputEvent(event); }, nullptr);
    theInputSystem->RegisterHandlerCallback(
        [](const InputEvent& event) { return theBindSystem->ProcessInputEvent(event); }, nullptr);
    theInputSystem->RegisterHandlerCallback([this](const InputEvent& event) { return ProcessInputEvent(event); },
                                            nullptr);
    // Comes after the three registrations above because its constructor registers a handler of its
    // own, which has to stand behind them.
    m_startScreenManager = std::make_unique<StartScreenManager>(START_SCREEN_SECONDS, START_SCREENS_TOTAL_SECONDS);
    m_loadingScreenManager = std::make_unique<LoadingScreenManager>(SPLASH_SCREEN_SECONDS);
    // Before the UI's threaded build, which reads the groups.
    theGameUI->SetShouldUseResourceGroup(true);
    // Last: the main thread starts the boot only once all of the above exists.
    m_bootReady.store(true, std::memory_order_release);
}

void TheGame::ThreadedLoadAfterStartup()
{
    // Taken before the first file is read and compared in the catch block: if the count has moved,
    // the exception came from a file the memory could not hold, and the game ends with that reason
    // instead of as a mistake in the definitions.
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    try {
        theLog->Printf(LOADING_LOG_CHANNEL, "Begin Game Threaded Loading...\n");
        theLog->Printf(LOADING_LOG_CHANNEL, "Loading game piece flavors...\n");
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        theLog->Printf(LOADING_LOG_CHANNEL, "Loading treasure definitions...\n");
        theTreasures.LoadFlavors("TreasureFlavors.txt");
        theLog->Printf(LOADING_LOG_CHANNEL, "Loading shooter definitions...\n");
        theShooterStore.LoadShooterData("ShooterDefs.txt");
        theLog->Printf(LOADING_LOG_CHANNEL, "Loading floating game text font...\n");
        FloatingGameText::OnPostInit();
    } catch (const QuilException& error) {
        // The game cannot run without its definitions; the reader's message
        // says what to mend, and for a file the memory could not hold (a
        // mod's, larger than the game's own), what filled it.
        if (DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore)
            DataFileMemory::EndTheGame(__LINE__, "TheGame", error.GetMessage().c_str());
        QUIL_FAIL("TheGame", "%s", error.GetMessage().c_str());
    }
    theEventSystem->Fire("GameThreadedLoadComplete", nullptr);
    theLog->Printf(LOADING_LOG_CHANNEL, "Done Game Loading...\n");
}

void TheGame::PostThreadedLoadAfterStartup()
{
    theTextureManager->BeginRegistration(MENU_TEXTURE_CHANNEL);
    RegisterLevelThumbnails();
    // With no difficulty on record for the adventure the statistics are not asked and the count is
    // 0, which registers picture 01 alone.
    RegisterPyramidProgression(theStats->GetAdventureProgressDifficulty().empty() ? 0 : AdventureStagesReached());
    // Gives "stage_1_screen_L" to "stage_11_screen_R", 22 textures marked to be loaded at all
    // times, so that a door picture does not have to wait for a resource group.
    for (int stage = 1; stage <= STAGE_COUNT; ++stage) {
        for (const char side : {'L', 'R'}) {
            char name[64];
            std::snprintf(name, sizeof name, "gfx/ui/stage_%d_screen_%c", stage, side);
            RegisterMenuTexture(name, true);
        }
    }
    for (const char* name :
         {"gfx/ui/story/story_background", "gfx/cursors/Crosshair", "gfx/powerups/fall/base_01",
          "gfx/powerups/fall/base_02", "gfx/powerups/fall/base_03", "gfx/powerups/fall/base_04",
          "gfx/UI/instruction/AnubisTextBG", "gfx/powerups/fall/matchHighlighter"})
        RegisterMenuTexture(name, true);
    // The registration is closed before the menus' group is asked for, and DoneLoading comes last,
    // since the main thread takes the flag as leave to look at the rest.
    theTextureManager->EndRegistration();
    theGameUI->ChangeToResourceGroup("A");
    DoneLoading();
}

// Raises the flag that the loading states poll. It is used for the boot, the menus and the levels
// alike; BeginLoading lowers it before each later load.
void TheGame::DoneLoading()
{
    MutexLock lock(*m_mutex);
    m_doneLoading = true;
}

bool TheGame::IsDoneLoading() const
{
    MutexLock lock(*m_mutex);
    return m_doneLoading;
}

void TheGame::Shutdown()
{
    UnregisterMemoryPackData();
    m_levelLoadFailureBox.reset();
    theSoundSystem2D->StopAll();
    // The game can end before any campaign was chosen, for example during the start screens.
    // Resetting an empty pointer does nothing, but QuitCampaign needs an object to be called on,
    // hence the test.
    if (m_campaign) {
        m_campaign->QuitCampaign();
        m_campaign.reset();
    }
    // Its pictures go before the texture manager's shutdown deletes them.
    m_loadingScreenManager.reset();
    // Its input handler goes with it, while the input system is still there.
    m_startScreenManager.reset();
    m_shooterController.reset();
    m_levelSelectUIManager.reset();
    m_debugEffectEmitter.reset();
    m_defaultFont = nullptr;
    // The time system shuts down after the game and takes its clocks with it.
    m_gameClock.SetParentClock(nullptr);
}

void TheGame::Update()
{
    // What the workers told the UI, before the UI is drawn.
    theEventSystem->FireQueuedEvents();
    theRenderer->BeginRenderFrame();
    theGameRenderWindow->ClearScreenAndRestoreViewport(Rgba::BLACK);
    // The acquire pairs with the release store at the end of PreThreadedLoadAfterStartup, so once
    // the flag reads true everything made before it can be seen from this thread too. Until then
    // each frame is black with the console over it. The event is raised once, as it leaves the
    // initial state.
    if (m_mainState.m_currentState == MAIN_STATE_INITIAL && m_bootReady.load(std::memory_order_acquire))
        m_mainState.event(MAIN_EVENT_START, this);
    m_mainState.update(this);
    // Over everything the game drew.
    theDevConsole->Render();
    theRenderer->EndRenderFrame();
}

void TheGame::MainStateShowStartScreens_Update()
{
    m_startScreenManager->Update(FullScreenPicture::GetApplicationStep());
    m_startScreenManager->Draw();
    // Running out of time and a button press both end here, because a press sets the total to -1.
    // The manager is not destroyed yet: it lives until Shutdown, together with its input handler.
    if (m_startScreenManager->GetTotalSecondsLeft() < 0.0f)
        m_mainState.event(MAIN_EVENT_START_SCREENS_SHOWN, this);
}

void TheGame::UpdateAndDrawLoadingScreen()
{
    m_loadingScreenManager->Update(FullScreenPicture::GetApplicationStep());
    m_loadingScreenManager->Draw();
}

void TheGame::MainStateShowSplashScreens_Update()
{
    UpdateAndDrawLoadingScreen();
    // The loading screen manager times the splash screens itself; reaching its loading state is
    // the sign that they are over, even if the loading finished long before.
    if (m_loadingScreenManager->GetState() == LoadingScreenManager::STATE_LOADING_SCREEN)
        m_mainState.event(MAIN_EVENT_SPLASH_SCREENS_SHOWN, this);
}

void TheGame::MainStateWaitingOnLoadingThread_Update()
{
    UpdateAndDrawLoadingScreen();
    // Takes two frames. On the first with everything loaded, OnLoadComplete runs and sets
    // m_loadComplete; on the next, the event is raised. Testing the flag first makes sure that
    // OnLoadComplete runs once only.
    if (m_loadComplete)
        m_mainState.event(MAIN_EVENT_LOADING_END, this);
    else if (IsDoneLoading() && theGameUI->IsLoadingDone() && IsEverySubsystemLoaded())
        OnLoadComplete();
}

void TheGame::MainStateFadeLoadingScreen_Entry()
{
    m_loadingScreenManager->FadeOut();
}

void TheGame::MainStateFadeLoadingScreen_Update()
{
    // The UI is drawn first, so that the main menu appears through the loading screen as that
    // fades out above it.
    theGameUI->DrawUI();
    UpdateAndDrawLoadingScreen();
    // Both tests are needed: a fade value of 0 counts only while the manager is in its fading
    // state.
    if (m_loadingScreenManager->GetState() != LoadingScreenManager::STATE_FADE_LOADING_SCREEN ||
        m_loadingScreenManager->GetFadeValue() > 0.0f)
        return;
    // Nothing draws the loading screen after this, so it can go. The main machine is moved to
    // running before the game machine enters the menus, and neither is updated in its new state
    // until the next frame.
    m_loadingScreenManager.reset();
    m_mainState.event(MAIN_EVENT_LOADING_SCREEN_FADED, this);
    m_gameState.event(GAME_EVENT_APPLICATION_LOAD_COMPLETED, this);
    theWiiApplication.AllowHomeMenuDisplay(true);
}

void TheGame::MainStateRunning_Update()
{
    DisplayDoorsIfWidescreen();
    timerGSMUpdate.Start();
    // The order is the drawing order: the game's scene, then the UI over it, then the debug
    // effects on top. The effect emitter is used without a test, as OnLoadComplete made it before
    // this state could be reached.
    m_gameState.update(this);
    timerGSMUpdate.Stop();
    // With no pointer channel the emitter stays where it was last put.
    if (theInputSystem->GetInputChannel(MouseX, PlatformInputSystem::DEVICEID_UNKNOWN))
        m_debugEffectEmitter->SetPosition(theInputSystem->GetVector2FromInputChannels(MouseX, MouseY));
    timerUIDraw.Start();
    theGameUI->DrawUI();
    timerUIDraw.Stop();
    timerDebugEffects.Start();
    m_debugEffectEmitter->AdvanceTime(FullScreenPicture::GetApplicationStep());
    m_debugEffectEmitter->DrawVisibleAspects();
    timerDebugEffects.Stop();
    ShowTiming();
}

// The boot's last step, on the main thread, with every loader finished. Commands and events are
// registered only now, so neither the console nor the UI can reach the game's handlers while the
// definitions are still being read.
void TheGame::OnLoadComplete()
{
    RegisterCommands();
    RegisterEvents();
    m_shooterController = std::make_unique<ShooterController>();
    m_debugEffectEmitter = std::make_unique<EffectEmitter>(Vector2::ZERO, 0.0);
    // The loaders only registered sounds and textures; the commits come here, after the last of
    // them is done and before the first menu screen is asked for.
    theSoundSystem2D->CommitRegistration();
    theTextureManager->CommitRegistration();
    Wii::g_heapManagers[Wii::MEM1]->PrintStats();
    Wii::g_heapManagers[Wii::MEM2]->PrintStats();
    if (theTimeSystem.IsReady())
        theLog->Printf("Loading done after %f seconds\n",
                       theTimeSystem->GetSystemMasterClock()->GetCurrentTimeSeconds());
    theGameUI->GotoScreen("MainMenuIntro", "", {}, true);
    theGameUI->Update();
    theProfileSystem->OnGameStart();
    theCursorSystem->ShowCursor(true);
    m_loadComplete = true;
}

void TheGame::RegisterCommands()
{
    theCommandSystem->RegisterCommand("Pause", Command_Pause, "Pause the game", "");
    theCommandSystem->RegisterCommand("Unpause", Command_Unpause, "Unpause the game if it is paused", "");
    theCommandSystem->RegisterCommand("EndGame", Command_EndGame, "End the current game", "");
    theCommandSystem->RegisterCommand("EndFreeplay", Command_EndFreeplay, "Ends the current freeplay game", "");
    theCommandSystem->RegisterCommand("NextLevel", Command_NextLevel, "Starts the next level in the stage listing", "");
    theCommandSystem->RegisterCommand(
        "Restart", Command_Restart,
        "Restarts the current stage (Doesn't work if loaded directly from a level file)", "");
    theCommandSystem->RegisterCommand(
        "TestEffect", Command_TestEffect,
        "DEBUG - Play a test effect at the mouse cursor location.  Usage is: TestEffect <effectName>", "");
    theCommandSystem->RegisterCommand("SetDebugEffect", Command_SetDebugEffect,
                                      "DEBUG - Set the name of a test effect to play when 'O' os pressed", "");
    theCommandSystem->RegisterCommand("Load", Command_Load,
                                      "Load a level file. Syntax is load <levelName> [campaignName] [difficulty]",
                                      "");
    theCommandSystem->RegisterCommand("Powerups", Command_TogglePowerups, "Toggle powerups on or off.", "");
    theCommandSystem->RegisterCommand("GiveCoins", Command_GiveAnkhCoins,
                                      "Gives a number of ankh coins, Usage: GiveCoins <n>", "");
    theCommandSystem->RegisterCommand(
        "TogglePathSections", [](const std::string&) { g_drawPathSections = !g_drawPathSections; },
        "Toggles the drawing of debug path sections (but not names)", "");
    theCommandSystem->RegisterCommand("TogglePass", Command_TogglePass,
                                      "Turns a render pass on or off, just type 'TogglePass' with no args for list "
                                      "of all passes and their states.",
                                      "");
    theCommandSystem->RegisterCommand("ToggleGroup", Command_ToggleGroup,
                                      "Turns a render group on or off, just type 'ToggleGroup' with no args for "
                                      "list of all groups and their states.",
                                      "");
}

void TheGame::RequestNewGame()
{
    // The loading worker builds into the current campaign: replacing it
    // now would pull the campaign from under it.
    if (m_gameState.m_currentState == GAME_STATE_LOADING_SCENE ||
        m_gameState.m_currentState == GAME_STATE_LOADING_MENUS) {
        theLog->Printf(Rgba::YELLOW, "A new game was requested while loading; ignored.\n");
        return;
    }
    // The current campaign is kept when its name and difficulty match, ignoring case, and with it
    // the levels it has read. Otherwise the old one is destroyed before the new one is made, so
    // the memory never has to hold both. Create may leave no campaign at all; LoadingScene_Entry
    // then turns back to the menus.
    if (!m_campaign || stricmp(m_campaign->GetName(), m_campaignName) != 0 ||
        stricmp(m_campaign->GetDifficulty(), m_difficultyName) != 0) {
        m_campaign.reset();
        m_campaign = GameCampaign::Create(m_campaignName, m_difficultyName);
    }
    NamedParams params;
    params.SetParam("CampaignName", m_campaignName);
    theEventSystem->Fire("NewCampaign", &params);
    m_gameState.event(GAME_EVENT_NEW_GAME_REQUESTED, this);
}

void TheGame::Command_Load(const std::string& arguments)
{
    if (!theGame.IsReady())
        return;
    TheGame& game = *theGame;
    const LevelLoadRequest request = LevelLoadRequest::Parse(arguments);
    if (!request.levelName.empty() && !LevelLoadRequest::IsBareLevelName(request.levelName)) {
        theLog->Printf(Rgba::RED, "ERROR: Load takes a level's bare name (letters, digits, '_' and '-'), not %s.\n",
                       request.levelName.c_str());
        return;
    }
    // These members are what RequestNewGame and LoadingScene_Entry read: the names choose the
    // campaign, the level's name and type go to the loading worker.
    game.m_difficultyName = request.difficulty;
    game.m_campaignName = "adventure";
    game.m_levelName = request.levelName;
    game.m_levelType = request.levelType;
    // A named level is loaded directly. Without a name the command continues the adventure by the
    // same event the menus use.
    if (!request.levelName.empty()) {
        game.m_levelChosenAtConsole = true;
        game.RequestNewGame();
        return;
    }
    if (!game.m_campaign)
        game.m_campaign = GameCampaign::Create(game.m_campaignName, "");
    theEventSystem->Fire("ContinueAdventureCampaign", nullptr);
    // Set after the event has been fired, so that it stands whatever the event's receivers did to
    // it. ReturnToLevelChoice reads it to go back to the console when the level fails to load.
    game.m_levelChosenAtConsole = true;
}

void TheGame::Command_EndFreeplay(const std::string&)
{
    // The end of free play is requested from the doors' callback, not at once, so that the level
    // stays in place until they cover it.
    if (theGame.IsReady())
        PushDoorsToMenus("DoorTransitionToMainMenu", [] { theGame->RequestEndFreeplay(); });
}

void TheGame::Command_NextLevel(const std::string&)
{
    if (theGame.IsReady())
        theGame->NextLevel();
}

void TheGame::Command_Restart(const std::string&)
{
    if (!theGame.IsReady())
        return;
    TheGame& game = *theGame;
    if (!game.m_campaign) {
        theLog->Printf(Rgba::RED, "ERROR: No game campaign: no level to restart.\n");
        return;
    }
    // Resuming through PauseGame also takes the pause dialog down and restores the sound, which
    // setting the clock alone would not do.
    if (!theApplication->HasFocus() || game.m_gameClock.IsPaused())
        game.PauseGame(false);
    // The name is read before the campaign quits. LoadingScene_Entry passes it to the worker, so
    // the same level is built again.
    game.m_levelName = game.m_campaign->GetCurrentLevelName();
    game.m_campaign->QuitCampaign();
    theGameUI->PushDialog(game.GetCurrentDoorTransition(), [&game] { game.RequestNextLevel(); });
}

void TheGame::Command_TestEffect(const std::string& arguments)
{
    EffectEmitter* emitter = theGame->m_debugEffectEmitter.get();
    // There is no emitter before OnLoadComplete has made one, nor after Shutdown.
    if (!emitter)
        return;
    emitter->SetPosition(theInputSystem->GetVector2FromInputChannels(MouseX, MouseY));
    NamedParams params;
    params.SetParam("tint", Rgba::PURPLE);
    emitter->PlayEffect(arguments, &params);
}

void TheGame::Command_SetDebugEffect(const std::string& arguments)
{
    theLog->Printf("Effect name is %s\n", arguments.c_str());
    theGame->m_debugEffectName = arguments;
}

void TheGame::Command_GiveAnkhCoins(const std::string& arguments)
{
    NamedParams params;
    params.SetParam("AnkhCoins", ReadCoinCount(arguments));
    theEventSystem->Fire(GAME_EVENT_ADD_TO_ANKH_COINS, &params);
    // Comes after the event, so that the total sent to the UI counts the coins just given.
    theStats->PushAnkhCoinsToUI();
}

void TheGame::NextLevel()
{
    if (!m_campaign)
        return;
    // Before the last level of a stage this is a plain advance. At the last one the puzzle
    // campaign shows its own winning screen, and the others begin their end of stage, which leads
    // on to the pyramid.
    if (!m_campaign->IsAtLastLevelOfStage()) {
        AdvanceLevel();
        return;
    }
    if (stricmp(m_campaignName, "Puzzle") == 0)
        theGameUI->GotoScreen("WonPuzzle", GetCurrentDoorTransition(), [this] { WonPuzzleCampaign(); }, true);
    else
        m_campaign->BeginEndOfStage();
}

void TheGame::EndGame(bool advanceFirst)
{
    // Done before the profile is saved, so that a player who leaves from a won level finds the
    // next one when coming back.
    if (advanceFirst && m_campaign)
        m_campaign->AdvanceLevel(true);
    theProfileSystem->SaveProfile();
    // PauseGame paused the music along with the clock, and ending from the pause dialog does not
    // go through its resuming half. The clock itself is left paused.
    if (m_gameClock.IsPaused())
        theSoundSystem2D->UnpauseMusic();
    const UIScreen* screen = theGameUI->GetCurrentReadyScreen();
    // The screen is null when none is ready, which counts as not being over the pyramid and gives
    // the plain doors.
    const bool overPyramid =
        screen && (stricmp(screen->GetName(), "StageTransition") == 0 || stricmp(screen->GetName(), "Pyramid") == 0);
    PushDoorsToMenus(overPyramid ? "DoorTransitionToMainMenuFromPyramid" : "DoorTransitionToMainMenu",
                     [this] { RequestEndGame(); });
}

void TheGame::PushTransitionStoryScreens()
{
    QUIL_ASSERT(m_campaign, "TheGame", "No game campaign for the stage's story");
    const unsigned int stage = theStats->GetAdventureCampaignStat(PYRAMID_STAT_STAGE);
    const std::string root = m_campaign->GetStageTransitionTextureNameRoot(stage);
    // The door pictures are chosen before the dialog is pushed, since SetDoorTransition also
    // decides which dialog GetCurrentDoorTransition names.
    SetDoorTransition(QuilPath("GameDataPath", BasicPath<>::GroomSlashes(root)));
    theGameUI->PushDialog(GetCurrentDoorTransition());
    theGameUI->PushDialog("Story", [this] { RequestNewGame(); });
    // Makes LoadingScene_RunFrame hold the finished level in the WAIT state, until
    // OnFinishedReadingStory clears the flag.
    m_waitForStory = true;
}

// A root of "gfx/ui/stage_3_screen" sends "gfx/ui/stage_3_screen_L" and "gfx/ui/stage_3_screen_R"
// to the doors, the names PostThreadedLoadAfterStartup registers. An empty root goes back to the
// doors without stage pictures.
void TheGame::SetDoorTransition(const QuilPath& root)
{
    if (root.IsEmpty()) {
        m_doorTransitionName = "DoorTransition";
        return;
    }
    NamedParams params;
    params.SetParam("TextureName", root + "_L");
    theEventSystem->Fire("SetStageTransitionLeftImage", &params);
    params.SetParam("TextureName", root + "_R");
    theEventSystem->Fire("SetStageTransitionRightImage", &params);
    m_doorTransitionName = "DoorTransition_AdventureStage";
}

void TheGame::RegisterEvents()
{
    // One helper takes handlers that want the event's parameters, the other those that do not.
    const auto on = [this](const char* name, void (TheGame::*handler)(const NamedParams&)) {
        theEventSystem->Register(name, EventSlot(this, handler));
    };
    const auto onPlain = [this](const char* name, void (TheGame::*handler)()) {
        // The handler is captured by value, because the helper's argument is gone by the time the
        // event fires.
        theEventSystem->Register(name, EventSlot(*this, [this, handler](const NamedParams&) { (this->*handler)(); }));
    };
    on("SelectAdventureCampaign", &TheGame::RequestNewAdventureCampaign);
    on("ContinueAdventureCampaign", &TheGame::ContinueAdventureCampaign);
    on("StartNewAdventure", &TheGame::StartNewAdventureCampaign);
    on("SelectPuzzleCampaign", &TheGame::RequestNewPuzzleCampaign);
    on("SelectFreeplayCampaign", &TheGame::OnSelectedFreeplayCampaign);
    on("OnSelectedCampaignLevel", &TheGame::OnSelectedFreeplayLevel);
    on("StartNewFreeplayLevel", &TheGame::StartNewFreeplayCampaign);
    on("UIDoneWithFreeplayMenu", &TheGame::DoneWithFreeplayCampaignMenu);
    on("ContinueGameShowStory", &TheGame::OnContinueGameShowStory);
    on("FinishedReadingStory", &TheGame::OnFinishedReadingStory);
    on("ShowScreenStore", &TheGame::OnShowScreenStore);
    // After every other receiver: the statistics count the skip first.
    theEventSystem->Register("SkipLevel", SKIP_LEVEL_GROUP, EventSlot(this, &TheGame::SkipLevel));
    on("AdvanceLevel", &TheGame::Event_AdvanceLevel);
    on("StartLoading", &TheGame::Event_StartLoading);
    on("LoadingAnimDraw", &TheGame::Event_DrawLoadingAnim);
    on("OnAppGainFocus", &TheGame::OnAppGainFocus);
    on("OnAppLoseFocus", &TheGame::OnAppLoseFocus);
    onPlain("DisplayWidescreenDoors", &TheGame::OnDisplayWidescreenDoors);
    onPlain("HideWidescreenDoors", &TheGame::OnHideWidescreenDoors);
    onPlain("OnPauseGame", &TheGame::OnPauseGameEvent);
    onPlain("CloseLevelLoadFailure", &TheGame::CloseLevelLoadFailure);
    onPlain("OnUnpauseGame", &TheGame::OnUnpauseGameEvent);
    on(GAME_EVENT_FINISHED_WITH_OPTIONS_SCREEN, &TheGame::OnFinishedWithOptionsScreen);
    // The profile is otherwise saved only as a level loads or a game ends:
    // what the shops sell or put in use is saved once they have done it, so
    // that leaving the program from the menus keeps it.
    for (const char* change : {"PurchaseSelectedBallSet", "UseSelectedBallSet", "PurchaseSelectedShooter",
                               "UseSelectedShooter", "UpgradeSelectedPowerup"})
        theEventSystem->Register(change, AFTER_THE_SHOPS_GROUP,
                                 EventSlot(*this, [](const NamedParams&) { theProfileSystem->SaveProfile(); }));
}

void TheGame::OnContinueGameShowStory(const NamedParams&)
{
    PushTransitionStoryScreens();
}

void TheGame::OnFinishedReadingStory(const NamedParams&)
{
    // The pyramid need not exist as a screen. Where it does, its way out is set here, before it is
    // left for the level.
    if (UIScreen* pyramid = theGameUI->GetScreenForName("Pyramid"))
        pyramid->SetOutAnimName("out");
    m_waitForStory = false;
    // Read before the level has loaded: the loading state starts play once
    // the worker is done, and not a frame before.
    if (m_gameState.m_currentState == GAME_STATE_WAIT)
        m_gameState.event(GAME_EVENT_SCENE_LOAD_COMPLETED, this);
}

void TheGame::OnShowScreenStore(const NamedParams&)
{
    if (m_gameState.m_currentState != GAME_STATE_PLAYING)
        return;
    FirePlayMusic("MenuMusic");
    // The pause dialog the store was opened from paused the music group,
    // which would keep the menu music silent; leaving the store pauses it
    // again.
    theSoundSystem2D->UnpauseMusic();
    // PauseGame reads this on resuming and asks for the level's own track again; without it the
    // menu music would play on in the level.
    m_storeChangedMusic = true;
}

void TheGame::SkipLevel(const NamedParams&)
{
    AdvanceLevel();
}

void TheGame::Event_AdvanceLevel(const NamedParams&)
{
    AdvanceLevel();
}

void TheGame::Event_StartLoading(const NamedParams&)
{
    // The table has a row for this event from PLAYING alone, so play is the state this handler is
    // meant for.
    m_gameState.event(GAME_EVENT_NEXT_LEVEL_REQUESTED, this);
}

void TheGame::OnFinishedWithOptionsScreen(const NamedParams&)
{
    theEventSystem->Fire(m_gameState.m_currentState == GAME_STATE_PLAYING ? "UIReturnToGameFromOptions"
                                                                          : "UIReturnToMenuFromOptions",
                         nullptr);
}

void TheGame::OnAppLoseFocus(const NamedParams&)
{
    // In play the game itself pauses, which the pause dialog undoes.
    if (m_gameState.m_currentState == GAME_STATE_PLAYING && !gv_developer.Get()) {
        PauseGame(true);
        return;
    }
    theSoundSystem2D->PauseAll();
}

void TheGame::OnAppGainFocus(const NamedParams&)
{
    if (m_gameState.m_currentState == GAME_STATE_PLAYING && !gv_developer.Get())
        return;
    theSoundSystem2D->UnpauseAll();
}

// Runs the press through ever narrower stages: developer keys that work anywhere, then the states
// with a level, then keys that work even while paused, and last the keys of running play. True
// means the press was taken; false leaves it to the handlers after this one.
bool TheGame::ProcessInputEvent(const InputEvent& event)
{
    // Fired for each input event that gets this far, not only for presses, as it stands before the
    // test of the type.
    theEventSystem->Fire("LockControllerForPlay", nullptr);
    if (!event.IsType(InputEvent::PRESSED))
        return false;
    if (HandleKeyDownAlways(event))
        return true;
    const GameStates state = m_gameState.m_currentState;
    if (state != GAME_STATE_PLAYING && state != GAME_STATE_STAGE_TRANSITION)
        return false;
    if (HandleKeyDownPlayingPausedOrNot(event))
        return true;
    if (!theApplication->HasFocus() || m_gameClock.IsPaused())
        return false;
    return HandleKeyDownPlayingNotPaused(event);
}

bool TheGame::HandleKeyDownAlways(const InputEvent& event)
{
    if (!gv_developer.Get())
        return false;
    switch (event.GetData()) {
    case KeyO:
        theCommandSystem->ExecuteCommand("TestEffect", m_debugEffectName);
        return true;
    case KeyF:
        theCommandSystem->ExecuteCommand("GivePowerup", "fireball");
        return true;
    case KeyL:
        theCommandSystem->ExecuteCommand("GivePowerup", "lightningbolt");
        return true;
    case KeyComma:
        theTimeSystem->OnDebugApplicationTimescaleAdjust(-1);
        return true;
    case KeyPeriod:
        theTimeSystem->OnDebugApplicationTimescaleAdjust(1);
        return true;
    case KeyF1 + 5:
        theCommandSystem->ExecuteCommand("ReloadEffects", "");
        return true;
    case KeyF1 + 6:
        theEventSystem->Fire("CookAssets", nullptr);
        UIStyleManager::LoadUIStyles("UIStyles.txt");
        theGameUI->BuildUIScreens();
        theProfileSystem->OnGameStart();
        return true;
    case KeyNumpadMultiply:
        // The cast gives null when there is no such variable or it is not a bool; the key then
        // changes nothing but still counts as taken.
        if (auto* logFrameTimes = dynamic_cast<GameVarBool*>(theGameVarManager->FindGameVar("LogFrameTimes")))
            logFrameTimes->Set(!logFrameTimes->Get());
        return true;
    default:
        return false;
    }
}

bool TheGame::HandleKeyDownPlayingPausedOrNot(const InputEvent& event)
{
    if (!gv_developer.Get())
        return false;
    switch (event.GetData()) {
    case KeyF1 + 1:
        if (m_campaign)
            theCommandSystem->ExecuteCommand("DrawCollision", "");
        return true;
    case KeyF1 + 2:
        theCommandSystem->ExecuteCommand("DestroyTrains", "");
        return true;
    case KeyNumLock:
        // While screens are changing none is ready, and the key is passed on so that a level is
        // not advanced in the middle of it.
        if (!theGameUI->GetCurrentReadyScreen())
            return false;
        AdvanceLevel();
        return true;
    case KeyNumpad7:
        if (m_campaign) {
            const auto& channel = theInputSystem->GetInputChannel(KeyShift, PlatformInputSystem::DEVICEID_UNKNOWN);
            // No shift channel on any device counts as shift not held.
            const bool shift = channel && channel->GetValue() != 0;
            theCommandSystem->ExecuteCommand(shift ? "TogglePathSections" : "DebugPath", "");
        }
        return true;
    // Restarts the level from its file.
    case KeyNumpad9:
        RestartLevelFromFile();
        return true;
    default:
        return false;
    }
}

// Unlike Command_Restart, this makes the campaign read its level files again, so changes made to
// them show. The log is cleared first and so holds only what the new reading reports.
void TheGame::RestartLevelFromFile()
{
    if (!m_campaign) {
        theLog->Printf(Rgba::RED, "ERROR: No game campaign: no level to restart.\n");
        return;
    }
    theLog->ClearLog();
    m_campaign->ForceAllLevelsToReload();
    // As in Command_Restart, the name is read before the campaign quits and serves the load that
    // follows the doors.
    m_levelName = m_campaign->GetCurrentLevelName();
    m_campaign->QuitCampaign();
    theGameUI->PushDialog(GetCurrentDoorTransition(), [this] { RequestNextLevel(); });
}

bool TheGame::HandleKeyDownPlayingNotPaused(const InputEvent& event)
{
    // Without a shooter controller no press is accepted. A shoot or swap press from another device
    // returns false and is passed on; it neither acts nor pauses. The check does not cover PAUSE,
    // which is taken from any device.
    const bool accepted =
        m_shooterController && PlayKeys::IsFromLockedDevice(m_shooterController->GetDeviceId(), event.GetDeviceId());
    switch (PlayKeys::ForCode(event.GetData())) {
    case PlayKeys::SHOOT:
        if (accepted)
            m_shooterController->DoShoot();
        return accepted;
    case PlayKeys::SWAP:
        if (accepted)
            m_shooterController->DoSwap();
        return accepted;
    case PlayKeys::PASS:
        return false;
    case PlayKeys::PAUSE:
        // ProcessInputEvent has turned presses away while the clock is paused, so this asks for a
        // pause in practice, and resuming is left to the pause dialog. During a stage transition
        // PauseGame does nothing, yet the press still counts as taken.
        PauseGame(!m_gameClock.IsPaused());
        return true;
    }
    return false;
}

// Pauses or resumes the clock, the sound, the cursor and the dialog together. A call that finds
// the wrong state or screen, or the clock already as asked, returns before anything is changed, so
// callers need not check first.
void TheGame::PauseGame(bool pause)
{
    if (m_mainState.m_currentState != MAIN_STATE_RUNNING || m_gameState.m_currentState != GAME_STATE_PLAYING)
        return;
    if (pause) {
        // A pause is allowed only while the ready screen is one with "Hud" in its name, spelled
        // so: over a level's intro or another dialog, or with no ready screen, the request is
        // dropped.
        const UIScreen* screen = theGameUI->GetCurrentReadyScreen();
        if (!screen || screen->GetName().find("Hud") == std::string::npos)
            return;
    }
    // Keeps a repeated request from pushing a second pause dialog or popping a screen that is not
    // one.
    if (m_gameClock.IsPaused() == pause)
        return;
    // Only the pause dialog resumes: over the store, which has the screen
    // stack to itself, a key or an error screen going away would pop the
    // store and leave a running level without its HUD.
    if (!pause) {
        const UIScreen* top = theGameUI->GetScreenAtTopOfActiveStack();
        if (top && top->GetName() != "Paused")
            return;
    }
    m_gameClock.SetPaused(pause);
    const std::string rolling = "SpheresRoll" + GamePieceFlavor::GetCurrentSetSoundPostfix();
    if (pause) {
        // The rolling sound is turned down, not stopped, so that resuming needs only its volume
        // back. Its name depends on the ball set in use, which is why the postfix is asked for on
        // each call.
        theSoundSystem2D->SetVolumeOfSound(rolling, 0.0f);
        theCursorSystem->ShowCursor(true);
        theSoundSystem2D->PauseMusic();
        // Starts each pause with a clean mark: only a store opened during this pause may set it.
        m_storeChangedMusic = false;
        theGameUI->PushDialog("Paused");
    } else {
        theSoundSystem2D->SetVolumeOfSound(rolling, theSoundSystem2D->GetSoundEffectsVolume());
        theCursorSystem->ShowCursor(false);
        // The store's menu music replaced the level's track, so that is asked for again before the
        // music is unpaused.
        if (m_storeChangedMusic && m_campaign && m_campaign->GetSceneViewport())
            FirePlayMusic(m_campaign->GetSceneViewport()->GetScene().GetLevelMusic());
        m_storeChangedMusic = false;
        theSoundSystem2D->UnpauseMusic();
        theGameUI->PopDialog(1);
    }
}

void TheGame::RequestNextStage()
{
    // Raised from the doors' callback in AdvanceLevel. Leaving play this way runs Playing_Exit,
    // which stops the sound, and then Transition_Entry, which asks for the menu music; the dialog
    // comes after both.
    m_gameState.event(GAME_EVENT_STAGE_TRANSITION_REQUESTED, this);
    theGameUI->PushDialog("StageTransition");
}

void TheGame::RequestGameWon()
{
    m_gameState.event(GAME_EVENT_STAGE_TRANSITION_REQUESTED, this);
    // A won game takes the same way out of play, but has no next stage to continue to, so the
    // button goes and no dialog is pushed.
    theEventSystem->Fire("HideContinueGameButton", nullptr);
}

// Chooses what follows a level: at the end of a stage the pyramid, with the game won or the next
// stage to come, and otherwise the doors and the next level. When OnEndAdvanceToPlaying says no,
// no screen is pushed and only the campaign advances.
void TheGame::AdvanceLevel()
{
    if (!m_campaign)
        return;
    if (m_campaign->IsAtEndOfStage()) {
        GameUI::Command_SetScreenInAnim("Pyramid In");
        if (m_campaign->IsAtEndOfGame()) {
            theGameUI->GotoScreen(
                "Pyramid", "DoorTransitionToMainMenu", [this] { RequestGameWon(); }, false);
        } else {
            theGameUI->GotoScreen(
                "Pyramid", "DoorTransitionToMainMenu", [this] { RequestNextStage(); }, false);
            // The stage just finished counts from 0, the shown one from 1.
            const unsigned int stage = theStats->GetAdventureCampaignStat(PYRAMID_STAT_STAGE);
            NamedParams params;
            params.SetParam("Text", "#Stage " + std::to_string(stage + 2));
            theEventSystem->Fire("SetStageDisplayText", &params);
            params.SetParam("Text", m_campaign->GetStageStory(stage + 1));
            theEventSystem->Fire("SetStoryText", &params);
        }
    } else if (m_campaign->OnEndAdvanceToPlaying()) {
        theGameUI->PushDialog(GetCurrentDoorTransition(), [this] { RequestNextLevel(); });
    }
    // Last, so that the questions above were answered for the level just played and not for the
    // one after it.
    m_campaign->AdvanceLevel(false);
}

// Called at the end of the running frame, after each timer has been stopped. The first line is
// drawn at a height of 30 and each next one 16 further, to 94 for the fifth.
void TheGame::ShowTiming() const
{
    if (!gv_showTiming.Get())
        return;
    const struct
    {
        const char* format;
        const GameIntervalTimer& timer;
    } lines[] = {{"%3.2f ms: UI draw", timerUIDraw},
                 {"%3.2f ms: Debug effects", timerDebugEffects},
                 {"%3.2f ms: Game state machine update", timerGSMUpdate},
                 {"   %3.2f ms: Game update", timerGameUpdate},
                 {"   %3.2f ms: Game draw", timerGameDraw}};
    Vector2 position(15.0f, 30.0f);
    for (const auto& line : lines) {
        char text[96];
        std::snprintf(text, sizeof text, line.format, line.timer.GetMilliseconds());
        theRenderer->XYPrintString(position, UnicodeString(text), Rgba::GREEN, 16.0f, 0.0f);
        position.y += 16.0f;
    }
}

void TheGame::Menus_Entry()
{
    // The game clock stands still in the menus. Menus_Exit lets it run again, so a state entered
    // from the menus finds it going unless its entry pauses it.
    m_gameClock.SetPaused(true);
    theCursorSystem->ShowCursor(true);
    FirePlayMusic("MenuMusic");
}

void TheGame::Menus_Exit()
{
    m_gameClock.SetPaused(false);
}

void TheGame::SetCampaign(std::unique_ptr<GameCampaign> campaign, const std::string& name)
{
    m_campaign = std::move(campaign);
    m_campaignName = name;
}

void TheGame::Menus_RunFrame()
{
    // The level list is rebuilt here only when a selection has asked for it, and once per request.
    // ReturnToLevelChoice calls this method directly when it cannot wait for the next frame.
    if (!m_rebuildLevelSelect)
        return;
    // The old manager goes before the new one is made. It was built from a campaign that may have
    // been replaced since.
    m_levelSelectUIManager.reset();
    // These two campaigns are offered with the maps the profile has unlocked; the others are built
    // from the campaign alone.
    if (stricmp(m_campaignName, "classic") == 0 || stricmp(m_campaignName, "survival") == 0)
        m_levelSelectUIManager =
            LevelSelectUIManager::CreateWithUnlockedMaps(m_campaign.get(), theZarel3ProfileData->GetUnlockedMapList());
    else
        m_levelSelectUIManager = LevelSelectUIManager::Create(m_campaign.get());
    m_rebuildLevelSelect = false;
}

void TheGame::BeginLoading()
{
    {
        MutexLock lock(*m_mutex);
        // Must be lowered before the worker starts: the flag still reads true from the load
        // before, and the loading state would take the new load for finished on its first frame.
        m_doneLoading = false;
    }
    m_loadingAnimTime = 0.0f;
    theGameUI->PushDialog("GameLoading");
    // Without such a sequence no animation is made; Event_DrawLoadingAnim then draws nothing and
    // the loading goes on the same.
    if (const AnimSequence* sequence = theAnimSystem->PickSequence(LoadingScreenManager::PUSHER_ANIMATION_NAME))
        m_loadingAnim = std::make_unique<AnimInstance>(*sequence, nullptr);
}

void TheGame::EndLoadingAnimation()
{
    m_loadingAnim.reset();
    m_loadingAnimTime = 0.0f;
}

void TheGame::LoadingMenus_Entry()
{
    m_gameClock.SetPaused(true);
    BeginLoading();
    theThreadSystem->StartAndManage(std::make_unique<MenuLoader>(), Thread::Normal, [this] { DoneLoading(); },
                                    "MenuLoading");
}

// Works through the way back in steps, one look per frame: wait for the picture worker, ask for
// the menus' resource group, wait for that, then change the screen and the state. Returning early
// leaves the loading dialog up.
void TheGame::LoadingMenus_RunFrame()
{
    m_loadingAnimTime += static_cast<float>(FullScreenPicture::GetApplicationStep());
    if (!IsDoneLoading())
        return;
    if (!m_hasMenusGroupStartedLoading) {
        // Only now: the two loads never run at once.
        theGameUI->ChangeToResourceGroup("A");
        m_hasMenusGroupStartedLoading = true;
        return;
    }
    if (!theGameUI->IsLoadingDone())
        return;
    // Lowered again for the next return to the menus, which would otherwise skip asking for the
    // group.
    m_hasMenusGroupStartedLoading = false;
    EndLoadingAnimation();
    theTextureManager->CommitRegistration();
    theGameUI->PopDialog(1);
    std::string failure;
    {
        MutexLock lock(*m_mutex);
        // The swap takes the message and leaves an empty one behind in a single step under the
        // lock, so a failure is shown once.
        failure.swap(m_levelLoadFailure);
    }
    const bool backToLevelChoice = m_backToLevelChoice;
    m_backToLevelChoice = false;
    // The main menu is the ordinary end of the way back. After a failure or a free-play game the
    // player goes to a level choice instead, and the failure comes first when both apply.
    if (failure.empty() && !backToLevelChoice) {
        GameUI::Command_SetScreenInAnim("MainMenu In_up");
        theGameUI->GotoScreen("MainMenu", "", {}, true);
    }
    m_gameState.event(GAME_EVENT_MENUS_LOAD_COMPLETED, this);
    // The menus' selections on the way back are taken only in the menus.
    if (!failure.empty()) {
        ShowLevelLoadFailure(failure);
    } else if (backToLevelChoice) {
        ReturnToLevelChoice();
    }
}

void TheGame::LoadingScene_Entry()
{
    if (!m_campaign) {
        // A campaign name the table lacks leaves none to build from.
        theLog->Printf(Rgba::RED, "ERROR: No game campaign to load a level from; back to the menus.\n");
        m_gameState.event(GAME_EVENT_END_GAME_REQUESTED, this);
        return;
    }
    m_gameClock.SetPaused(false);
    {
        MutexLock lock(*m_mutex);
        // A level counts as built until the worker says otherwise, and the last failure's message
        // is dropped, so an old result cannot be read as this one's.
        m_levelBuilt = true;
        m_levelLoadFailure.clear();
    }
    theEventSystem->Fire("BeginLoadingScene", nullptr);
    BeginLoading();
    theAnimSystem.SetDoneWithThreadedLoad(false);
    // The worker gets bare pointers to the campaign and the shooter controller, so neither may be
    // destroyed or replaced before it is done. RequestNewGame refuses requests in this state for
    // that reason.
    theThreadSystem->StartAndManage(
        std::make_unique<GameLevelLoadingThread>(
            m_campaign.get(), m_shooterController.get(), m_levelName, m_levelType,
            [this](bool built, const std::string& failure) { OnLevelBuilt(built, failure); }),
        Thread::Normal, [this] { DoneLoading(); }, "SceneLoading");
    // The name is meant for this one load; left in place, it would be asked for again by the next.
    m_levelName.clear();
}

// The result and its message are set under one lock, so the main thread cannot find the failure
// without its reason.
void TheGame::OnLevelBuilt(bool built, const std::string& failure)
{
    MutexLock lock(*m_mutex);
    m_levelBuilt = built;
    m_levelLoadFailure = failure;
}

void TheGame::ShowLevelLoadFailure(const std::string& failure)
{
    // Closing a box pops the top dialog: an old one goes before the screen
    // changes.
    m_levelLoadFailureBox.reset();
    // The screens change first, so that the box opens over the level choice and not beneath it.
    // Its button fires CloseLevelLoadFailure, which RegisterEvents ties to the method that
    // destroys the box.
    ReturnToLevelChoice();
    m_levelLoadFailureBox.reset(
        UIMsgBox("The level could not be loaded.\n" + failure, "event CloseLevelLoadFailure", "", "OK", "", "", "", 0.0));
}

void TheGame::ReturnToLevelChoice()
{
    // A level asked for at the console does not come from a level-select screen, so the way back
    // is the main menu with the console open.
    if (m_levelChosenAtConsole) {
        // The red line that names the file is on show there; a console
        // closed while the level loaded opens again.
        GameUI::Command_SetScreenInAnim("MainMenu In_up");
        theGameUI->GotoScreen("MainMenu", "", {}, true);
        if (theDevConsole.IsReady())
            theDevConsole->Open();
        return;
    }
    // The selections the menus make on the way to each level-select
    // screen, made again: the campaign that failed is gone, and one that
    // free play kept starts afresh.
    NamedParams params;
    // Any name other than adventure or puzzle is taken for a free-play campaign, and is passed on
    // as the parameter of the selection.
    if (stricmp(m_campaignName, "adventure") == 0) {
        theEventSystem->Fire("SelectAdventureCampaign", nullptr);
        theEventSystem->Fire("PyramidFromMainMenu", nullptr);
        theGameUI->GotoScreen("Pyramid", "", {}, true);
    } else if (stricmp(m_campaignName, "puzzle") == 0) {
        theEventSystem->Fire("SelectPuzzleCampaign", nullptr);
        theGameUI->GotoScreen("PuzzleLevelSelect", "", {}, true);
    } else {
        params.SetParam("Params", m_campaignName);
        theEventSystem->Fire("SelectFreeplayCampaign", &params);
        // Built now, so that the screen's first page shows its levels.
        Menus_RunFrame();
        theGameUI->GotoScreen("FreeplayLevelSelect", "", {}, true);
    }
}

void TheGame::CloseLevelLoadFailure()
{
    m_levelLoadFailureBox.reset();
}

// The counterpart of LoadingMenus_RunFrame for a level: it waits for the worker, then checks its
// result, then has resource group "B" loaded, and only then lets play begin or the story be
// finished.
void TheGame::LoadingScene_RunFrame()
{
    m_loadingAnimTime += static_cast<float>(FullScreenPicture::GetApplicationStep());
    if (!IsDoneLoading())
        return;
    bool built = true;
    {
        MutexLock lock(*m_mutex);
        built = m_levelBuilt;
    }
    // Group "B" is not asked for when the level failed. The message stays in m_levelLoadFailure,
    // where LoadingMenus_RunFrame picks it up once the menus are back.
    if (!built) {
        theLog->Printf(Rgba::RED, "ERROR: The level could not be loaded; back to the menus.\n");
        EndLoadingAnimation();
        theGameUI->PopDialog(1);
        m_gameState.event(GAME_EVENT_END_GAME_REQUESTED, this);
        return;
    }
    // Asked for only after the worker has finished, and the frame ends there; later frames find
    // the flag set and wait for the group.
    if (!m_hasSceneGroupStartedLoading) {
        theGameUI->ChangeToResourceGroup("B");
        m_hasSceneGroupStartedLoading = true;
        return;
    }
    if (!theGameUI->GetCurrentReadyScreen() || !theGameUI->IsLoadingDone())
        return;
    m_hasSceneGroupStartedLoading = false;
    EndLoadingAnimation();
    theTextureManager->CommitRegistration();
    theEventSystem->Fire("EndLoadingScene", nullptr);
    // Without a story to wait for, play starts at once and Playing_Entry changes the screen
    // itself.
    if (!m_waitForStory) {
        m_gameState.event(GAME_EVENT_SCENE_LOAD_COMPLETED, this);
        return;
    }
    // The loading dialog goes and uncovers the story screen beneath it.
    theGameUI->PopDialog(1);
    m_gameState.event(GAME_EVENT_SCENE_STORY_WAIT_ON_USER, this);
}

// The loading dialog asks for this drawing by event, so the animation follows the dialog's
// position and tint. Its time is counted in application steps, because the game clock is paused
// while the menus load.
void TheGame::Event_DrawLoadingAnim(const NamedParams& params)
{
    if (!m_loadingAnim)
        return;
    Vector2 position;
    Rgba tint;
    params.GetParam("Position", &position);
    params.GetParam("Tint", &tint);
    if (const Texture* texture = m_loadingAnim->GetTextureAt(m_loadingAnimTime))
        theRenderer->DrawTexturedRectCentered2d(*texture, position, texture->GetSize(), 0.0f, Vector2::ONE, tint);
}

void TheGame::Playing_Entry()
{
    // The screen is changed before the campaign begins, so that what Begin does finds the playing
    // screen already asked for.
    theGameUI->GotoScreen("Playing", "", {}, true);
    m_campaign->Begin();
}

void TheGame::Playing_RunFrame()
{
    timerGameUpdate.Start();
    if (theApplication->HasFocus() && !m_gameClock.IsPaused()) {
        // The campaign is given the interval just passed: at 10.00 seconds with a step of 0.02 it
        // advances from 9.98 to 10.00. The shooter is updated first, so the level sees this
        // frame's aim.
        const double now = m_gameClock.GetCurrentTimeSeconds();
        const double step = m_gameClock.GetLastDeltaSeconds();
        m_shooterController->Update(step);
        m_campaign->AdvanceTime(now - step, now);
    }
    timerGameUpdate.Stop();
    // Drawn even while paused.
    timerGameDraw.Start();
    m_campaign->Draw();
    timerGameDraw.Stop();
    // The pointer shows over dialogs such as the pause dialog, not in play.
    const UIScreen* screen = theGameUI->GetCurrentReadyScreen();
    bool showCursor = false;
    if (screen) {
        // "Playing" has to match as a whole, ignoring case, while "Hud" and "LevelIntro" may stand
        // anywhere in the name but in that spelling. With no ready screen the pointer stays
        // hidden.
        const std::string& name = screen->GetName();
        showCursor = stricmp(name, "Playing") != 0 && name.find("Hud") == std::string::npos &&
                     name.find("LevelIntro") == std::string::npos;
    }
    theCursorSystem->ShowCursor(showCursor);
}

void TheGame::Playing_Exit()
{
    theCursorSystem->UseCustomCursor("");
    // Stops the music too, so the state that follows has to ask for its own, as Menus_Entry and
    // Transition_Entry do.
    theSoundSystem2D->StopAll();
    // Every way out of play ends the level's play too: the console's
    // NextLevel can leave a level in the middle of it, still loaded beneath
    // the pyramid, where a click would otherwise fire its loaded ball.
    if (m_campaign && m_campaign->GetSceneViewport())
        m_campaign->GetSceneViewport()->GetScene().EmptyShooterAndShotsInFlight();
}

void TheGame::Transition_Entry()
{
    FirePlayMusic("MenuMusic");
    QUIL_ASSERT(m_campaign, "TheGame", "No game campaign created?");
    theEventSystem->Fire("ResetPyramid", nullptr);
    // The animation is chosen by the stage's number: 3 gives "Pyramid InShowStage3".
    GameUI::Command_SetScreenInAnim("Pyramid InShowStage" + std::to_string(m_campaign->GetStageNumber()));
    theCursorSystem->ShowCursor(true);
}

void TheGame::QuitCampaignStateTransition()
{
    // The test means the state being left, so it relies on the machine running this action before
    // it changes m_currentState. Out of a stage transition or a failed load there is no level in
    // play to quit and save.
    if (m_gameState.m_currentState == GAME_STATE_PLAYING && m_campaign)
        QuitAndSaveCampaign();
    m_campaign.reset();
    theStats->ResetPlaythroughStats();
}

void TheGame::QuitFreeplayStateTransition()
{
    // The campaign stays: the free-play menu is built from it again.
    if (m_campaign)
        QuitAndSaveCampaign();
    theStats->ResetPlaythroughStats();
    // Read and cleared by LoadingMenus_RunFrame, which then goes back to the level choice instead
    // of the main menu.
    m_backToLevelChoice = true;
}

void TheGame::QuitAndSaveCampaign()
{
    // Calls through m_campaign without a test, so both callers check it first.
    m_campaign->QuitCampaign();
    // Quitting banks a won level's score and coins, after the save that
    // ended the game: without this save, leaving the program from the
    // menus would lose them.
    theProfileSystem->SaveProfile();
}
