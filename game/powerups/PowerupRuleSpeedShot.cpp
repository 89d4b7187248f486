/*
 * Builds the speed shot's pickup and its effect, passing "duration" and then "speedmodifier" of
 * the current level; the order matters, as the two are alike in type.
 */
#include "game/powerups/PowerupRuleSpeedShot.h"

#include "game/powerups/FallingCatchablePowerupSpeedShot.h"
#include "game/powerups/PowerupEffectSpeedShot.h"

FallingCatchable* PowerupRuleSpeedShot::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                              const Vector2& velocity)
{
    return new FallingCatchablePowerupSpeedShot(*this, position, velocity);
}

PowerupEffect* PowerupRuleSpeedShot::SpawnPowerupEffect() const
{
    return new PowerupEffectSpeedShot(GetCurrentLevelVariable("duration"), GetCurrentLevelVariable("speedmodifier"));
}
