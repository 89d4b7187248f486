/*
 * Declares a catchable that takes its ball limit from its rule at the catch.
 */
#pragma once
// A falling "scorpion" power-up; its catch fires "OnCatchPowerupScorpion".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleScorpion;

class FallingCatchablePowerupScorpion : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupScorpion(const PowerupRuleScorpion& rule, const Vector2& position, const Vector2& velocity);
    ~FallingCatchablePowerupScorpion() override = default;

protected:
    void DoOnCatch() override;

private:
    // Borrowed from the creator, who must keep the rule alive longer than the power-up.
    const PowerupRuleScorpion& m_rule;
};
