#pragma once
// The "speedshot" power-up: faster shots for a while.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleSpeedShot : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "speedshot"; }
};
