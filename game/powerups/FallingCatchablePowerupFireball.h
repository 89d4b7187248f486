#pragma once
// A falling "fireball" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupFireball".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleFireball;

class FallingCatchablePowerupFireball : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupFireball(const PowerupRuleFireball& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupFireball() override = default;

protected:
    void DoOnCatch() override;

private:
    const PowerupRuleFireball& m_rule;
};
