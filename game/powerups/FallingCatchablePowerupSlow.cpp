/*
 * Announces a catch with the rule as its one parameter; slowing anything down is left to whoever
 * receives the event.
 */
#include "game/powerups/FallingCatchablePowerupSlow.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleSlow.h"

FallingCatchablePowerupSlow::FallingCatchablePowerupSlow(const PowerupRuleSlow& rule, const Vector2& position,
                                                         const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupSlow::DoOnCatch()
{
    NamedParams bag;
    // The bag carries the rule's address, not a copy of its settings.
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupSlow", false, "CatchPowerupSlow");
}
