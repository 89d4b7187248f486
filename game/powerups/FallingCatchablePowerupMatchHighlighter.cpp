/*
 * Announces a catch with the highlighter's duration, read from the rule when the power-up is
 * caught.
 */
#include "game/powerups/FallingCatchablePowerupMatchHighlighter.h"

#include "core/NamedParams.h"
#include "game/powerups/PowerupRuleMatchHighlighter.h"

FallingCatchablePowerupMatchHighlighter::FallingCatchablePowerupMatchHighlighter(
    const PowerupRuleMatchHighlighter& rule, const Vector2& position, const Vector2& velocity)
    : FallingCatchablePowerup(rule, position, velocity), m_rule(rule)
{
}

void FallingCatchablePowerupMatchHighlighter::DoOnCatch()
{
    NamedParams bag;
    bag.SetParam("Duration", m_rule.GetDuration());
    bag.SetParam("Rule", static_cast<const PowerupRule*>(&m_rule));
    // A listener has to register the event under exactly this spelling, "MatchHiglighter", which
    // differs from the spelling in the last name.
    AnnounceCatch(bag, true, "OnCatchPowerupMatchHiglighter", true, "CatchPowerupMatchHighlighter");
}
