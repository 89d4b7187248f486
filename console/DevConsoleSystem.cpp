#include "console/DevConsoleSystem.h"

#include "console/CommandSubsystem.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputSubsystem.h"

template <>
void SubsystemBase<DevConsoleSystem>::SetDependencies()
{
    AddStartupRequirement(theInputSystem);
    AddUseRequirement(theCommandSystem);
    AddUseRequirement(theRenderer);
    AddUseRequirement(theFontSystem);
    AddUseRequirement(theGameRenderWindow);
}

Subsystem<DevConsoleSystem> theDevConsole("Developer Console System", UPDATE_QUEUE_SERVICES);
