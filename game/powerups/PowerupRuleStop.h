#pragma once
// The "stop" power-up: the trains stand still for a while.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleStop : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "stop"; }
};
