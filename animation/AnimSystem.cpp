#include "animation/AnimSystem.h"

#include "core/TimeSystem.h"
#include "graphics/TextureManager.h"

template <>
void SubsystemBase<AnimSystem>::SetDependencies()
{
    AddStartupRequirement(theTextureManager);
    AddUseRequirement(theTimeSystem);
}

Subsystem<AnimSystem> theAnimSystem("Animation System", UPDATE_QUEUE_SERVICES);
