/*
 * Starts the win effect with a single event at construction; after that the object is only a
 * countdown.
 */
#include "game/scenery/EffectEndOfLevel01.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "graphics/GameRenderWindowSubsystem.h"

EffectEndOfLevel01::EffectEndOfLevel01(float lifetimeSeconds) : m_remainingTime(lifetimeSeconds)
{
    // The scene reads the position only as a point.
    NamedParams params;
    params.SetParam("EffectName", "end_level_01");
    // The render window must already exist here.
    params.SetParam("Position", theGameRenderWindow->GetGameplayRegionBounds().CalcCenter());
    theEventSystem->Fire("PlayEffect", &params);
}
