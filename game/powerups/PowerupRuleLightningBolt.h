#pragma once
// The "lightningbolt" power-up: a shot that destroys the balls in a column.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleLightningBolt : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    ShooterAmmo* SpawnShooterAmmo() const override;
    std::string GetTypeName() const override { return "lightningbolt"; }

    float GetBoltWidth() const;
};
