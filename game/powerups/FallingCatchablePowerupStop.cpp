/*
 * Announces a catch with the rule as its one parameter; stopping anything is left to the event's
 * receivers.
 */
#include "game/powerups/FallingCatchablePowerupStop.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleStop.h"

FallingCatchablePowerupStop::FallingCatchablePowerupStop(const PowerupRuleStop& rule, const Vector2& position,
                                                         const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupStop::DoOnCatch()
{
    NamedParams bag;
    // A plain pointer with no ownership: a listener must not delete the rule.
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupStop", false, "CatchPowerupStop");
}
