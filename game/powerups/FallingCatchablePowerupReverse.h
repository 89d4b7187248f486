#pragma once
// A falling "reverse" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupReverse".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleReverse;

class FallingCatchablePowerupReverse : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupReverse(const PowerupRuleReverse& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupReverse() override = default;

protected:
    void DoOnCatch() override;

private:
    const PowerupRuleReverse& m_rule;
};
