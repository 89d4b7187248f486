/*
 * Announces a catch with nothing but the rule, from which a listener can get whatever else it
 * needs.
 */
#include "game/powerups/FallingCatchablePowerupReverse.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleReverse.h"

FallingCatchablePowerupReverse::FallingCatchablePowerupReverse(const PowerupRuleReverse& rule, const Vector2& position,
                                                               const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupReverse::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    // The second flag is false, as in the other kinds whose bag holds "Rule" alone.
    AnnounceCatch(bag, true, "OnCatchPowerupReverse", false, "CatchPowerupReverse");
}
