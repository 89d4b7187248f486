#pragma once
// The "wild" power-up: a wild ball for the shooter.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleWild : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    ShooterAmmo* SpawnShooterAmmo() const override;
    std::string GetTypeName() const override { return "wild"; }
};
