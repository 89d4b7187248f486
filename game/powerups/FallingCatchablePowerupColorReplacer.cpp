/*
 * Ties a falling power-up to one flavour, shown in its icon and catch text, and passes that
 * flavour on when caught, through the parameters and through the rule.
 */
#include "game/powerups/FallingCatchablePowerupColorReplacer.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleColorReplacer.h"

FallingCatchablePowerupColorReplacer::FallingCatchablePowerupColorReplacer(GamePieceFlavor flavor,
                                                                           PowerupRuleColorReplacer& rule,
                                                                           const Vector2& position,
                                                                           const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_caughtFlavor(flavor), m_rule(rule)
{
    SetCatchTextColor(m_caughtFlavor.GetTint());
}

Rgba FallingCatchablePowerupColorReplacer::GetIconTint() const
{
    return m_caughtFlavor.GetTint();
}

void FallingCatchablePowerupColorReplacer::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("Flavor", m_caughtFlavor);
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    // Changes the rule itself, which is why m_rule is not const here; the flavour stays in it
    // after this power-up is gone. Keep it ahead of AnnounceCatch, whose listeners receive the
    // rule.
    m_rule.SetCaughtFlavor(m_caughtFlavor);
    AnnounceCatch(bag, true, "OnCatchPowerupColorReplacer", true, "CatchPowerupColorReplacer");
}
