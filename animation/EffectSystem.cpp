#include "animation/EffectSystem.h"

#include "animation/AnimSystem.h"
#include "console/CommandSubsystem.h"
#include "core/ThreadSystem.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputSubsystem.h"

template <>
void SubsystemBase<EffectSystem>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
    AddUseRequirement(theThreadSystem);
    AddUseRequirement(theAnimSystem);
    AddUseRequirement(theRenderer);
    AddUseRequirement(theInputSystem);
    AddUseRequirement(theFontSystem);
}

Subsystem<EffectSystem> theEffectSystem("Effect System", UPDATE_QUEUE_SERVICES);
