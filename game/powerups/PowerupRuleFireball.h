/*
 * Declares a rule whose catch can become a shot, tuned by one number.
 */
#pragma once
// The "fireball" power-up: a fireball shot.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleFireball : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    ShooterAmmo* SpawnShooterAmmo() const override;
    std::string GetTypeName() const override { return "fireball"; }

    // Reads 0.0 when the current level has no "radius".
    float GetExplosionRadius() const;
};
