/*
 * Announces a catch with the largest number of balls the scorpion may destroy.
 */
#include "game/powerups/FallingCatchablePowerupScorpion.h"

#include "core/ClampedInt.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleScorpion.h"

FallingCatchablePowerupScorpion::FallingCatchablePowerupScorpion(const PowerupRuleScorpion& rule,
                                                                 const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupScorpion::DoOnCatch()
{
    NamedParams bag;
    // Converted to ClampedInt before it enters the bag; a change of type here has to be matched
    // where "NumBalls" is read.
    bag.SetParam("NumBalls", ClampedInt(m_rule.GetMaxNumBallsToDestroy()));
    AnnounceCatch(bag, false, "OnCatchPowerupScorpion", true, "CatchPowerupScorpion");
}
