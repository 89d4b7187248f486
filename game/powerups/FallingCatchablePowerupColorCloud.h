#pragma once
// A falling "colorcloud" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupColorCloud".
// The catch writes its colour into the rule first, so the shot the scene
// then asks the rule for carries it.
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleColorCloud;

class FallingCatchablePowerupColorCloud : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupColorCloud(GamePieceFlavor flavor, PowerupRuleColorCloud& rule, const Vector2& position,
                                      const Vector2& velocity);
    ~FallingCatchablePowerupColorCloud() override = default;

    // The colour the power-up acts on.
    Rgba GetIconTint() const override;

protected:
    void DoOnCatch() override;

private:
    GamePieceFlavor m_caughtFlavor;
    PowerupRuleColorCloud& m_rule;
};
