#pragma once
// The "trainblocker" power-up: spiked balls that block the track's exits until they have destroyed their balls.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleTrainBlocker : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "trainblocker"; }
};
