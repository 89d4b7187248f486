#include "game/flow/TheGame.h"

#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/BindSystem.h"
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/DevConsoleSystem.h"
#include "core/Application.h"
#include "core/EngineGameVars.h"
#include "core/ThreadSystem.h"
#include "core/TimeSystem.h"
#include "game/powerups/Powerups.h"
#include "game/results/StatsManager.h"
#include "game/tracks/SceneRenderPass.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputSubsystem.h"
#include "profiles/ProfileSystem.h"
#include "profiles/Zarel3ProfileData.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"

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

void TheGame::Startup()
{
    RegisterCommands();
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
}

void TheGame::Update()
{
    theRenderer->BeginRenderFrame();
    theRenderer->ClearScreen(Rgba::BLACK);
    // Over everything the game drew.
    theDevConsole->Render();
    theRenderer->EndRenderFrame();
}
