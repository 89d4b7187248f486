/*
 * Announces a catch and passes the rule along as its one parameter; no sandstorm setting is copied
 * into the bag.
 */
#include "game/powerups/FallingCatchablePowerupSandstorm.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleSandstorm.h"

FallingCatchablePowerupSandstorm::FallingCatchablePowerupSandstorm(const PowerupRuleSandstorm& rule,
                                                                   const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupSandstorm::DoOnCatch()
{
    NamedParams bag;
    // The cast fixes the stored type to the base pointer, the same for each kind that sends
    // "Rule".
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupSandstorm", false, "CatchPowerupSandstorm");
}
