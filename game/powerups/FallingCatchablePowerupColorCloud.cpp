/*
 * Carries one flavour from spawn to catch. It tints the icon and the catch text, and on the catch
 * it goes both into the event's parameters and into the shared rule.
 */
#include "game/powerups/FallingCatchablePowerupColorCloud.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleColorCloud.h"

FallingCatchablePowerupColorCloud::FallingCatchablePowerupColorCloud(GamePieceFlavor flavor,
                                                                     PowerupRuleColorCloud& rule,
                                                                     const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_caughtFlavor(flavor), m_rule(rule)
{
    SetCatchTextColor(m_caughtFlavor.GetTint());
}

Rgba FallingCatchablePowerupColorCloud::GetIconTint() const
{
    return m_caughtFlavor.GetTint();
}

void FallingCatchablePowerupColorCloud::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("Flavor", m_caughtFlavor);
    bag.SetParam("EffectRadius", m_rule.GetEffectRadius());
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    // Has to precede AnnounceCatch: the bag hands out a pointer to this same rule, so a listener
    // asking it for the flavour would otherwise find the earlier one.
    m_rule.SetCaughtFlavor(m_caughtFlavor);
    AnnounceCatch(bag, true, "OnCatchPowerupColorCloud", true, "CatchPowerupColorCloud");
}
