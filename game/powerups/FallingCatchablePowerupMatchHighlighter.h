/*
 * Declares a catchable that overrides just the catch step and leaves position and velocity to its
 * base class.
 */
#pragma once
// A falling "matchhighlighter" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupMatchHiglighter".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleMatchHighlighter;

class FallingCatchablePowerupMatchHighlighter : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupMatchHighlighter(const PowerupRuleMatchHighlighter& rule, const Vector2& position,
                                            const Vector2& velocity);
    ~FallingCatchablePowerupMatchHighlighter() override = default;

protected:
    void DoOnCatch() override;

private:
    // Read at the catch, so the rule, which is not owned here, must still exist then.
    const PowerupRuleMatchHighlighter& m_rule;
};
