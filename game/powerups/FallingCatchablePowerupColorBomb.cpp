/*
 * Supplies the colour, icon tint and catch event of a power-up that acts on one flavour, passed in
 * separately from its rule.
 */
#include "game/powerups/FallingCatchablePowerupColorBomb.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleColorBomb.h"

FallingCatchablePowerupColorBomb::FallingCatchablePowerupColorBomb(GamePieceFlavor flavor,
                                                                   const PowerupRuleColorBomb& rule,
                                                                   const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_caughtFlavor(flavor), m_rule(rule)
{
    // Must follow the base constructor, which has just set the rule's own text colour.
    SetCatchTextColor(m_caughtFlavor.GetTint());
}

Rgba FallingCatchablePowerupColorBomb::GetIconTint() const
{
    return m_caughtFlavor.GetTint();
}

void FallingCatchablePowerupColorBomb::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("Flavor", m_caughtFlavor);
    // Read from the rule at the catch, so the rule must outlive the power-up.
    bag.SetParam("NumTrainsToEffect", m_rule.GetNumTrainsToEffect());
    // The first flag is false, so the general "OnCatchPowerup" is not fired for this kind.
    AnnounceCatch(bag, false, "OnCatchPowerupColorBomb", true, "CatchPowerupColorBomb");
}
