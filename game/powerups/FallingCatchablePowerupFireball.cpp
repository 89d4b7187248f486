/*
 * Announces a catch with the explosion radius and the rule it came from, both taken at the moment
 * of the catch.
 */
#include "game/powerups/FallingCatchablePowerupFireball.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleFireball.h"

FallingCatchablePowerupFireball::FallingCatchablePowerupFireball(const PowerupRuleFireball& rule,
                                                                 const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupFireball::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("ExplosionRadius", m_rule.GetExplosionRadius());
    // Stored as a base-class pointer, so a listener can read "Rule" without knowing the concrete
    // kind.
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupFireball", true, "CatchPowerupFireball");
}
