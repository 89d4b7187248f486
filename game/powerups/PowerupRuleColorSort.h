#pragma once
// The "colorsort" power-up: sorts the balls of a number of trains by colour.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleColorSort : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    std::string GetTypeName() const override { return "colorsort"; }

    // "numTrains", truncated toward zero.
    int GetNumTrainsToEffect() const;
};
