/*
 * Declares a catchable bound to one rule for its whole life; the bolt's width is asked of that
 * rule at the catch.
 */
#pragma once
// A falling "lightningbolt" power-up; its catch fires "OnCatchPowerup" and "OnCatchPowerupLightningBolt".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleLightningBolt;

class FallingCatchablePowerupLightningBolt : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupLightningBolt(const PowerupRuleLightningBolt& rule, const Vector2& position,
                                         const Vector2& velocity);
    ~FallingCatchablePowerupLightningBolt() override = default;

protected:
    void DoOnCatch() override;

private:
    // A reference, not a copy: the rule has to live at least until the catch is done.
    const PowerupRuleLightningBolt& m_rule;
};
