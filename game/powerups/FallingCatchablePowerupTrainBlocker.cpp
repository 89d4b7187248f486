/*
 * Announces a catch and hands on the rule; no blocker is created here, so the effect depends on
 * what the listeners do with the event.
 */
#include "game/powerups/FallingCatchablePowerupTrainBlocker.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleTrainBlocker.h"

FallingCatchablePowerupTrainBlocker::FallingCatchablePowerupTrainBlocker(const PowerupRuleTrainBlocker& rule,
                                                                         const Vector2& position,
                                                                         const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupTrainBlocker::DoOnCatch()
{
    NamedParams bag;
    // Passed as a const base pointer, so a listener can query the rule but not change it through
    // this parameter.
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    AnnounceCatch(bag, true, "OnCatchPowerupTrainBlocker", false, "CatchPowerupTrainBlocker");
}
