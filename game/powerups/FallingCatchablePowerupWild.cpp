/*
 * Announces a catch with the rule as its one parameter; this kind has no flavour of its own to
 * send.
 */
#include "game/powerups/FallingCatchablePowerupWild.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleWild.h"

FallingCatchablePowerupWild::FallingCatchablePowerupWild(const PowerupRuleWild& rule, const Vector2& position,
                                                         const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupWild::DoOnCatch()
{
    NamedParams bag;
    // The concrete type is dropped here, so listeners see an ordinary PowerupRule.
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupWild", false, "CatchPowerupWild");
}
