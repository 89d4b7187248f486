/*
 * Supplies the falling pickup and the timed effect of the reverse power-up, reading "duration"
 * from the level the rule has when the effect is spawned.
 */
#include "game/powerups/PowerupRuleReverse.h"

#include "game/powerups/FallingCatchablePowerupReverse.h"
#include "game/powerups/PowerupEffectReverse.h"

FallingCatchable* PowerupRuleReverse::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                            const Vector2& velocity)
{
    return new FallingCatchablePowerupReverse(*this, position, velocity);
}

PowerupEffect* PowerupRuleReverse::SpawnPowerupEffect() const
{
    return new PowerupEffectReverse(GetCurrentLevelVariable("duration"));
}
