#pragma once
// The "sandstorm" power-up: a sandstorm that sweeps balls away.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleSandstorm : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "sandstorm"; }
};
