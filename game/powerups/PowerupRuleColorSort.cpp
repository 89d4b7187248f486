/*
 * Makes the falling colour sort, which carries no flavour, and reads from the current level how
 * many trains it affects, 0 if none is set.
 */
#include "game/powerups/PowerupRuleColorSort.h"

#include "core/ClampedInt.h"
#include "game/powerups/FallingCatchablePowerupColorSort.h"

FallingCatchable* PowerupRuleColorSort::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                              const Vector2& velocity)
{
    return new FallingCatchablePowerupColorSort(*this, position, velocity);
}

int PowerupRuleColorSort::GetNumTrainsToEffect() const
{
    return ClampedInt(GetCurrentLevelVariable("numTrains"));
}
