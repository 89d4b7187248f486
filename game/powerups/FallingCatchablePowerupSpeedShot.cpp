/*
 * Announces a catch and names the rule behind it; the shooter is not touched from here.
 */
#include "game/powerups/FallingCatchablePowerupSpeedShot.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleSpeedShot.h"

FallingCatchablePowerupSpeedShot::FallingCatchablePowerupSpeedShot(const PowerupRuleSpeedShot& rule,
                                                                   const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupSpeedShot::DoOnCatch()
{
    NamedParams bag;
    // Without the cast the bag would be given a PowerupRuleSpeedShot pointer, a different type
    // from the other kinds' "Rule".
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupSpeedShot", false, "CatchPowerupSpeedShot");
}
