#pragma once
// The "matchhighlighter" power-up: highlights the balls a shot could match, for a while.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleMatchHighlighter : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    PowerupEffect* SpawnPowerupEffect() const override;
    std::string GetTypeName() const override { return "matchhighlighter"; }

    float GetDuration() const;
};
