#include "game/flow/TheGame.h"

#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/BindSystem.h"
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/DevConsoleSystem.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/EngineGameVars.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "core/SubsystemManager.h"
#include "core/ThreadSystem.h"
#include "core/TimeSystem.h"
#include "game/powerups/Powerups.h"
#include "game/results/StatsManager.h"
#include "game/scenery/FloatingGameText.h"
#include "game/shooter/ShooterController.h"
#include "game/shooter/ShooterStore.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/tracks/SceneRenderPass.h"
#include "game/tracks/Track.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "platform/wii/WiiApplication.h"
#include "platform/wii/WiiHomeMenu.h"
#include "profiles/ProfileSystem.h"
#include "profiles/Zarel3ProfileData.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"

#include <algorithm>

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

TheGame::TheGame()
{
    theApplication->SetGameDescription("Zarel 3", "Brindlecap", GetVersionString(), GetBuildNumber());
}

TheGame::~TheGame() = default;

void TheGame::Startup()
{
    m_gameClock.SetParentClock(theTimeSystem->GetApplicationClock());
    RegisterCommands();
    // Before the UI's threaded build, which reads the groups.
    theGameUI->SetShouldUseResourceGroup(true);
    // The 4:3 play area inside a 16:9 view; the UI's virtual coordinates
    // follow it.
    theGameRenderWindow->SetupViewport(Vector2(800.0f, 600.0f), Vector2(1067.0f, 600.0f));
    theFontSystem->SetDefaultFont(theFontSystem->GetFont(FontDescriptor("Zarel3", 0)));
    // One owner keeps the three in this order: the UI sees input before the
    // bindings, and the game last.
    theInputSystem->RegisterHandlerCallback(
        [](const InputEvent& event) { return theGameUI->ProcessInputEvent(event); }, this);
    theInputSystem->RegisterHandlerCallback(
        [](const InputEvent& event) { return theBindSystem->ProcessInputEvent(event); }, this);
    theInputSystem->RegisterHandlerCallback([this](const InputEvent& event) { return ProcessInputEvent(event); },
                                            this);
    // On the main thread: the menu's set-up draws, and the loading thread
    // would race the frames drawn meanwhile.
    theWiiHomeMenu.StartupHomeMenu();
    theWiiApplication.AllowHomeMenuDisplay(true);
}

void TheGame::Shutdown()
{
    // The time system shuts down after the game and takes its clocks with it.
    m_gameClock.SetParentClock(nullptr);
}

void TheGame::ThreadedLoadAfterStartup()
{
    try {
        theLog->Printf("Loading game piece flavors...\n");
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        theLog->Printf("Loading shooter definitions...\n");
        theShooterStore.LoadShooterData("ShooterDefs.txt");
        theLog->Printf("Loading floating game text font...\n");
        FloatingGameText::OnPostInit();
    } catch (const QuilException& error) {
        // The game cannot run without its definitions; the reader's message
        // says what to mend.
        QUIL_FAIL("TheGame", "%s", error.GetMessage().c_str());
    }
}

void TheGame::RegisterCommands()
{
    theCommandSystem->RegisterCommand("TogglePass", Command_TogglePass,
                                      "Turns a render pass on or off, just type 'TogglePass' with no args for list "
                                      "of all passes and their states.",
                                      "");
    theCommandSystem->RegisterCommand("ToggleGroup", Command_ToggleGroup,
                                      "Turns a render group on or off, just type 'ToggleGroup' with no args for "
                                      "list of all groups and their states.",
                                      "");
    theCommandSystem->RegisterCommand(
        "TogglePathSections", [](const std::string&) { g_drawPathSections = !g_drawPathSections; },
        "Toggles the drawing of debug path sections (but not names)", "");
}

bool TheGame::IsEverySubsystemLoaded()
{
    for (const SubsystemBaseParent* holder : theSubsystemManager.GetAllSubsystems()) {
        if (!holder->IsDoneWithThreadedLoad())
            return false;
    }
    return true;
}

void TheGame::ShowUIOnceLoaded()
{
    if (m_isUIShown || !IsEverySubsystemLoaded())
        return;
    if (!m_hasMenuGroupLoadStarted) {
        theGameUI->ChangeToResourceGroup("A");
        m_hasMenuGroupLoadStarted = true;
    }
    if (!theGameUI->IsLoadingDone())
        return;
    theTextureManager->CommitRegistration();
    m_isUIShown = true;
    m_shooterController = std::make_unique<ShooterController>();
    theGameUI->GotoScreen("MainMenuIntro", "", {}, true);
    theGameUI->Update();
    theCursorSystem->ShowCursor(true);
}

bool TheGame::ProcessInputEvent(const InputEvent&)
{
    theEventSystem->Fire("LockControllerForPlay", nullptr);
    return false;
}

void TheGame::Update()
{
    if (!m_haveSoundsBeenCommitted && theSoundSystem2D.IsDoneWithThreadedLoad()) {
        theSoundSystem2D->CommitRegistration();
        m_haveSoundsBeenCommitted = true;
    }
    // After the sounds, so that the title's music finds them.
    ShowUIOnceLoaded();
    if (!m_hasProfileGameStarted && IsEverySubsystemLoaded()) {
        theProfileSystem->OnGameStart();
        m_hasProfileGameStarted = true;
    }
    theRenderer->BeginRenderFrame();
    theRenderer->ClearScreen(Rgba::BLACK);
    theGameUI->DrawUI();
    // Over everything the game drew.
    theDevConsole->Render();
    theRenderer->EndRenderFrame();
}
