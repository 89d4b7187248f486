/*
 * Announces a catch with the width of the bolt and the rule behind it, so a listener can act
 * without holding the power-up.
 */
#include "game/powerups/FallingCatchablePowerupLightningBolt.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleLightningBolt.h"

FallingCatchablePowerupLightningBolt::FallingCatchablePowerupLightningBolt(const PowerupRuleLightningBolt& rule,
                                                                           const Vector2& position,
                                                                           const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupLightningBolt::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("BoltWidth", m_rule.GetBoltWidth());
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    // The last name is "CatchPowerupLightning", without the "Bolt" of the event name, so one
    // cannot be derived from the other.
    AnnounceCatch(bag, true, "OnCatchPowerupLightningBolt", true, "CatchPowerupLightning");
}
