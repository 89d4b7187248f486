#pragma once
// A falling "colorreplacer" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupColorReplacer".
// The catch writes its colour into the rule first, so the shot the scene
// then asks the rule for carries it.
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleColorReplacer;

class FallingCatchablePowerupColorReplacer : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupColorReplacer(GamePieceFlavor flavor, PowerupRuleColorReplacer& rule,
                                         const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupColorReplacer() override = default;

    // The colour the power-up acts on.
    Rgba GetIconTint() const override;

protected:
    void DoOnCatch() override;

private:
    GamePieceFlavor m_caughtFlavor;
    PowerupRuleColorReplacer& m_rule;
};
