#pragma once
// The "net" power-up: widens the shooter's catch for a while.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleNet : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "net"; }

    float GetDuration() const;
};
