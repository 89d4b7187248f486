#include "game/powerups/PowerupRuleSpeedShot.h"

#include "game/powerups/FallingCatchablePowerupSpeedShot.h"

FallingCatchable* PowerupRuleSpeedShot::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                              const Vector2& velocity)
{
    return new FallingCatchablePowerupSpeedShot(*this, position, velocity);
}
