/*
 * Declares a catchable that knows its own rule type but shows listeners just the base type.
 */
#pragma once
// A falling "trainblocker" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupTrainBlocker".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleTrainBlocker;

class FallingCatchablePowerupTrainBlocker : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupTrainBlocker(const PowerupRuleTrainBlocker& rule, const Vector2& position,
                                        const Vector2& velocity);
    ~FallingCatchablePowerupTrainBlocker() override = default;

protected:
    void DoOnCatch() override;

private:
    // Must stay valid until the power-up is destroyed; nothing here extends the rule's life.
    const PowerupRuleTrainBlocker& m_rule;
};
