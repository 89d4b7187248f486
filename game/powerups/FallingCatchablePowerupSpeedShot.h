/*
 * Declares a catchable that adds a rule reference to its base and uses it in the catch step.
 */
#pragma once
// A falling "speedshot" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupSpeedShot".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleSpeedShot;

class FallingCatchablePowerupSpeedShot : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupSpeedShot(const PowerupRuleSpeedShot& rule, const Vector2& position,
                                     const Vector2& velocity);
    ~FallingCatchablePowerupSpeedShot() override = default;

protected:
    void DoOnCatch() override;

private:
    // Bound once in the constructor and never reseated; the rule must outlive this object.
    const PowerupRuleSpeedShot& m_rule;
};
