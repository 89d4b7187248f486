/*
 * Makes falling colour bombs, each with a random flavour from the scene, and reads from the
 * current level how many trains one affects.
 */
#include "game/powerups/PowerupRuleColorBomb.h"

#include "core/ClampedInt.h"
#include "game/powerups/FallingCatchablePowerupColorBomb.h"
#include "game/scenes/Scene.h"

FallingCatchable* PowerupRuleColorBomb::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                              const Vector2& velocity)
{
    return new FallingCatchablePowerupColorBomb(scene.GenerateRandomFlavor(), *this, position, velocity);
}

int PowerupRuleColorBomb::GetNumTrainsToEffect() const
{
    // A level value of 2.9 gives 2.
    return ClampedInt(GetCurrentLevelVariable("numTrains"));
}
