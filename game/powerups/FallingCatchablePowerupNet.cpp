/*
 * Announces a catch with the net's duration and its rule; the catch itself starts no timer in this
 * class.
 */
#include "game/powerups/FallingCatchablePowerupNet.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleNet.h"

FallingCatchablePowerupNet::FallingCatchablePowerupNet(const PowerupRuleNet& rule, const Vector2& position,
                                                       const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupNet::DoOnCatch()
{
    NamedParams bag;
    // Read now and not at the spawn, so a change to the rule during the fall counts.
    bag.SetParam("Duration", m_rule.GetDuration());
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupNet", true, "CatchPowerupNet");
}
