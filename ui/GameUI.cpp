#include "ui/GameUI.h"

#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/CommandSubsystem.h"
#include "core/TimeSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"

template <>
void SubsystemBase<GameUI>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
    AddStartupRequirement(theAnimSystem);
    AddStartupRequirement(theEffectSystem);
    AddStartupRequirement(theTimeSystem);
    AddUseRequirement(theGameRenderWindow);
}

Subsystem<GameUI> theGameUI("UI System", UPDATE_QUEUE_SERVICES);
