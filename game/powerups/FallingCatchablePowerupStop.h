#pragma once
// A falling "stop" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupStop".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleStop;

class FallingCatchablePowerupStop : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupStop(const PowerupRuleStop& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupStop() override = default;

protected:
    void DoOnCatch() override;

private:
    const PowerupRuleStop& m_rule;
};
