#include "game/powerups/PowerupRuleStop.h"

#include "game/powerups/FallingCatchablePowerupStop.h"

FallingCatchable* PowerupRuleStop::SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity)
{
    return new FallingCatchablePowerupStop(*this, position, velocity);
}
