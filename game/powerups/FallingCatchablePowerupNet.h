#pragma once
// A falling "net" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupNet".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleNet;

class FallingCatchablePowerupNet : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupNet(const PowerupRuleNet& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupNet() override = default;

protected:
    void DoOnCatch() override;

private:
    const PowerupRuleNet& m_rule;
};
