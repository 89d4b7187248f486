#include "game/powerups/PowerupRuleReverse.h"

#include "game/powerups/FallingCatchablePowerupReverse.h"

FallingCatchable* PowerupRuleReverse::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                            const Vector2& velocity)
{
    return new FallingCatchablePowerupReverse(*this, position, velocity);
}
