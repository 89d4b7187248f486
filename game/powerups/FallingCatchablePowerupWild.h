#pragma once
// A falling "wild" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupWild".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleWild;

class FallingCatchablePowerupWild : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupWild(const PowerupRuleWild& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupWild() override = default;

protected:
    void DoOnCatch() override;

private:
    const PowerupRuleWild& m_rule;
};
