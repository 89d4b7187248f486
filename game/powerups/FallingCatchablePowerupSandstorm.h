/*
 * Declares a catchable whose one addition to its base is the rule it hands out on the catch.
 */
#pragma once
// A falling "sandstorm" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupSandstorm".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleSandstorm;

class FallingCatchablePowerupSandstorm : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupSandstorm(const PowerupRuleSandstorm& rule, const Vector2& position,
                                     const Vector2& velocity);
    ~FallingCatchablePowerupSandstorm() override = default;

protected:
    void DoOnCatch() override;

private:
    // Listeners get this object's address, so it must outlive the power-up that refers to it.
    const PowerupRuleSandstorm& m_rule;
};
