/*
 * Hands out the net's falling pickup and its timed effect; the effect's length is the current
 * level's "duration", looked up at the moment the effect is made.
 */
#include "game/powerups/PowerupRuleNet.h"

#include "game/powerups/FallingCatchablePowerupNet.h"
#include "game/powerups/PowerupEffectNet.h"

FallingCatchable* PowerupRuleNet::SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity)
{
    return new FallingCatchablePowerupNet(*this, position, velocity);
}

float PowerupRuleNet::GetDuration() const
{
    return GetCurrentLevelVariable("duration");
}

PowerupEffect* PowerupRuleNet::SpawnPowerupEffect() const
{
    return new PowerupEffectNet(GetCurrentLevelVariable("duration"));
}
