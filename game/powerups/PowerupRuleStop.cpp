/*
 * Creates the stop pickup and, from the current level's "duration", the effect that goes with it.
 */
#include "game/powerups/PowerupRuleStop.h"

#include "game/powerups/FallingCatchablePowerupStop.h"
#include "game/powerups/PowerupEffectStop.h"

FallingCatchable* PowerupRuleStop::SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity)
{
    return new FallingCatchablePowerupStop(*this, position, velocity);
}

PowerupEffect* PowerupRuleStop::SpawnPowerupEffect() const
{
    return new PowerupEffectStop(GetCurrentLevelVariable("duration"));
}
