/*
 * Defines the global holder of the render window, which creates a HostGameRenderWindow and names
 * the subsystems its start-up depends on.
 */
#include "graphics/GameRenderWindowSubsystem.h"

#include "console/ConfigFileLoader.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputSubsystem.h"
#include "platform/host/HostGameRenderWindow.h"
#include "profiles/ProfileSystem.h"

template <>
void SubsystemBase<GameRenderWindow>::SetDependencies()
{
    AddStartupRequirement(theRenderer);
    AddStartupRequirement(theVideoSystem);
    // The window can start without these three; its Startup checks that the input system is ready
    // before using it.
    AddOptionalStartupRequirement(theConfigFileLoader);
    AddOptionalStartupRequirement(theProfileSystem);
    AddOptionalStartupRequirement(theInputSystem);
}

GameRenderWindowSubsystem theGameRenderWindow;

GameRenderWindowSubsystem::GameRenderWindowSubsystem() : SubsystemBase<GameRenderWindow>("GameRenderWindow", UPDATE_QUEUE_VIDEO)
{
}

void GameRenderWindowSubsystem::DoCreate()
{
    m_implementation = new HostGameRenderWindow;
}
