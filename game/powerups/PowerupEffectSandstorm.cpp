/*
 * Runs the storm as a loop of events. Each Update sends the line's height, worked out from the
 * time left, and the reports that come back through DestroyedBalls add up until they may cut that
 * time to zero. The two console variables set how much the storm must take before it ends early.
 */
#include "game/powerups/PowerupEffectSandstorm.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupEffectEvents.h"

#include <algorithm>

namespace
{
int s_numSandstormEffectsActive = 0;

// A share from 0 to 1 despite the name: 0.5 is half the balls.
GameVarFloat gv_percentBallsSandstormDestroys("PercentBallsSandstormDestroys", 0.5f, GameVar::ARCHIVE,
                                              "(No description)");
GameVarInt gv_minBallsSandstormDestroys("MinBallsSandstormDestroys", 10, GameVar::ARCHIVE, "(No description)");
}

PowerupEffectSandstorm::PowerupEffectSandstorm(float duration)
    : PowerupEffect("Sandstorm", 0.0f), m_timeRemaining(duration), m_duration(duration)
{
    if (s_numSandstormEffectsActive++ == 0)
        theEventSystem->Register("SandstormDestroyedBalls", EventSlot(this, &PowerupEffectSandstorm::DestroyedBalls));
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    PowerupEffectEvents::PlayEffectAt(Vector2(region.CalcCenter().x, region.maxs.y), "Sandstorm_main");
}

PowerupEffectSandstorm::~PowerupEffectSandstorm()
{
    --s_numSandstormEffectsActive;
}

void PowerupEffectSandstorm::Update(double deltaSeconds)
{
    m_timeRemaining -= deltaSeconds;
    // A storm without time would send the scene's sweep an infinite or NaN
    // line; it sweeps to the top at once instead.
    const float share = m_duration > 0.0 ? static_cast<float>(m_timeRemaining / m_duration) : 0.0f;
    // Here y grows downward, so maxs.y is the bottom edge. With 2 of 8 seconds left and maxs.y at
    // 12, the line stands at 3.
    const float top = theGameRenderWindow->GetGameplayRegionBounds().maxs.y * share;
    PowerupEffectEvents::FireWith("OnPowerupSandstormUpdate", "TopPosition", top);
}

void PowerupEffectSandstorm::DestroyedBalls(const NamedParams& params)
{
    int before = 0;
    int destroyed = 0;
    if (params.GetParam("NumBallsBeforeDestruction", &before) != NamedParams::PARAM_FOUND ||
        params.GetParam("NumBallsDestroyed", &destroyed) != NamedParams::PARAM_FOUND)
        return;
    // The largest count is kept because later reports start from fewer balls. Reports of 10
    // destroyed out of 40, then 10 out of 30, give 20 of 40, a share of 0.5, which ends the storm
    // at the default settings.
    m_maxBallCount = std::max(m_maxBallCount, before);
    m_ballsDestroyed += destroyed;
    // With no balls ever counted the share is not a number and never ends the storm.
    const float share = static_cast<float>(m_ballsDestroyed) / static_cast<float>(m_maxBallCount);
    if (share >= gv_percentBallsSandstormDestroys.Get() && m_ballsDestroyed >= gv_minBallsSandstormDestroys.Get())
        m_timeRemaining = 0.0;
}
