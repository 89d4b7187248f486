/*
 * Creates the sandstorm's pickup, tied to this rule, and its effect, which runs on the "duration"
 * of whichever level the rule holds at that moment.
 */
#include "game/powerups/PowerupRuleSandstorm.h"

#include "game/powerups/FallingCatchablePowerupSandstorm.h"
#include "game/powerups/PowerupEffectSandstorm.h"

FallingCatchable* PowerupRuleSandstorm::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                              const Vector2& velocity)
{
    return new FallingCatchablePowerupSandstorm(*this, position, velocity);
}

PowerupEffect* PowerupRuleSandstorm::SpawnPowerupEffect() const
{
    return new PowerupEffectSandstorm(GetCurrentLevelVariable("duration"));
}
