/*
 * On a catch, reads from the rule how many trains to affect and announces that number.
 */
#include "game/powerups/FallingCatchablePowerupColorSort.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleColorSort.h"

FallingCatchablePowerupColorSort::FallingCatchablePowerupColorSort(const PowerupRuleColorSort& rule,
                                                                   const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupColorSort::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("NumTrainsToEffect", m_rule.GetNumTrainsToEffect());
    // The first flag is false, so the general "OnCatchPowerup" is not fired; the bag accordingly
    // holds no "Rule".
    AnnounceCatch(bag, false, "OnCatchPowerupColorSort", true, "CatchPowerupColorSort");
}
