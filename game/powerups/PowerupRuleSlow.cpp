/*
 * Builds the slow pickup and an effect that takes two variables of the current level: "duration"
 * first, then "speedmodifier".
 */
#include "game/powerups/PowerupRuleSlow.h"

#include "game/powerups/FallingCatchablePowerupSlow.h"
#include "game/powerups/PowerupEffectSlow.h"

FallingCatchable* PowerupRuleSlow::SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity)
{
    return new FallingCatchablePowerupSlow(*this, position, velocity);
}

PowerupEffect* PowerupRuleSlow::SpawnPowerupEffect() const
{
    return new PowerupEffectSlow(GetCurrentLevelVariable("duration"), GetCurrentLevelVariable("speedmodifier"));
}
