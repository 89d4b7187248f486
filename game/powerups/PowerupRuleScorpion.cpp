/*
 * Makes the scorpion's pickup and gives the ball limit of the current level; unlike its timed
 * siblings it overrides no effect method.
 */
#include "game/powerups/PowerupRuleScorpion.h"

#include "game/powerups/FallingCatchablePowerupScorpion.h"

FallingCatchable* PowerupRuleScorpion::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                             const Vector2& velocity)
{
    return new FallingCatchablePowerupScorpion(*this, position, velocity);
}

float PowerupRuleScorpion::GetMaxNumBallsToDestroy() const
{
    return GetCurrentLevelVariable("numBalls");
}
