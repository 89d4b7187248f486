#pragma once
// The "scorpion" power-up: a scorpion that eats balls from a train's tail.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleScorpion : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    std::string GetTypeName() const override { return "scorpion"; }

    // "numBalls"; the caller makes it a whole number.
    float GetMaxNumBallsToDestroy() const;
};
