#pragma once
// A falling "slow" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupSlow".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleSlow;

class FallingCatchablePowerupSlow : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupSlow(const PowerupRuleSlow& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupSlow() override = default;

protected:
    void DoOnCatch() override;

private:
    const PowerupRuleSlow& m_rule;
};
