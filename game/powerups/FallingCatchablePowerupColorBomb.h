#pragma once
// A falling "colorbomb" power-up; its catch fires "OnCatchPowerupColorBomb".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleColorBomb;

class FallingCatchablePowerupColorBomb : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupColorBomb(GamePieceFlavor flavor, const PowerupRuleColorBomb& rule, const Vector2& position,
                                     const Vector2& velocity);
    ~FallingCatchablePowerupColorBomb() override = default;

    // The colour the power-up acts on.
    Rgba GetIconTint() const override;

protected:
    void DoOnCatch() override;

private:
    GamePieceFlavor m_caughtFlavor;
    const PowerupRuleColorBomb& m_rule;
};
