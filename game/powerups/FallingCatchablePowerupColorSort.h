/*
 * Declares a catchable that keeps hold of its rule from construction, so the train count is looked
 * up at the catch and not at the spawn.
 */
#pragma once
// A falling "colorsort" power-up; its catch fires "OnCatchPowerupColorSort".
#include "game/powerups/FallingCatchablePowerup.h"

class PowerupRuleColorSort;

class FallingCatchablePowerupColorSort : public FallingCatchablePowerup
{
public:
    FallingCatchablePowerupColorSort(const PowerupRuleColorSort& rule, const Vector2& position,
                                     const Vector2& velocity);
    ~FallingCatchablePowerupColorSort() override = default;

protected:
    void DoOnCatch() override;

private:
    // Not owned; the rule must outlive the power-up.
    const PowerupRuleColorSort& m_rule;
};
