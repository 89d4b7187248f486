#pragma once
// The "slow" power-up: the trains slow down for a while.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleSlow : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "slow"; }
};
