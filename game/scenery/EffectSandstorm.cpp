/*
 * Starts the storm effect once at construction, then fires a ball-clearing event over the whole
 * gameplay region in each update while a countdown runs.
 */
#include "game/scenery/EffectSandstorm.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "graphics/GameRenderWindowSubsystem.h"

EffectSandstorm::EffectSandstorm(float lifetimeSeconds) : m_remainingTime(lifetimeSeconds)
{
    // y grows downwards: the storm rises from the bottom edge.
    const AABB2& bounds = theGameRenderWindow->GetGameplayRegionBounds();
    NamedParams params;
    // A field from (0, 0) to (800, 600) gives (400, 600).
    params.SetParam("Position", Vector2(bounds.CalcCenter().x, bounds.maxs.y));
    params.SetParam("EffectName", "CloudStorm");
    theEventSystem->Fire("PlayEffect", &params);
}

void EffectSandstorm::Update(double deltaSeconds)
{
    m_remainingTime -= deltaSeconds;
    // Read afresh in each update, so the cleared area follows the current region.
    const AABB2& bounds = theGameRenderWindow->GetGameplayRegionBounds();
    NamedParams params;
    params.SetParam("RectMins", bounds.mins);
    params.SetParam("RectMaxs", bounds.maxs);
    params.SetParam("DestroyEffect", "cloudstorm_ball_burst");
    params.SetParam("ShouldReportToStats", false);
    theEventSystem->Fire("DestroyBallsInRect", &params);
}
