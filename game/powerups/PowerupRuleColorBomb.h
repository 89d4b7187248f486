#pragma once
// The "colorbomb" power-up: destroys every ball of one colour on a number of trains.
// Its falling power-up carries a colour the scene picks when it falls.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleColorBomb : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    std::string GetTypeName() const override { return "colorbomb"; }

    // "numTrains", truncated toward zero.
    int GetNumTrainsToEffect() const;
};
