/*
 * Creates the train blocker's pickup and effect; here "duration" goes through ClampedInt first,
 * because this effect is given a whole number where its siblings take the variable as it is.
 */
#include "game/powerups/PowerupRuleTrainBlocker.h"

#include "core/ClampedInt.h"
#include "game/powerups/FallingCatchablePowerupTrainBlocker.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"

FallingCatchable* PowerupRuleTrainBlocker::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                                 const Vector2& velocity)
{
    return new FallingCatchablePowerupTrainBlocker(*this, position, velocity);
}

PowerupEffect* PowerupRuleTrainBlocker::SpawnPowerupEffect() const
{
    return new PowerupEffectTrainBlocker(ClampedInt(GetCurrentLevelVariable("duration")));
}
