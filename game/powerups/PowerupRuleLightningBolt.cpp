/*
 * Makes the falling lightning bolt and its shot. The shot is given its width and level at
 * creation, both from the rule's current level; a level without a "width" yields 0.0.
 */
#include "game/powerups/PowerupRuleLightningBolt.h"

#include "game/powerups/FallingCatchablePowerupLightningBolt.h"
#include "game/shooter/LightningBoltProjectile.h"

FallingCatchable* PowerupRuleLightningBolt::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                                  const Vector2& velocity)
{
    return new FallingCatchablePowerupLightningBolt(*this, position, velocity);
}

ShooterAmmo* PowerupRuleLightningBolt::SpawnShooterAmmo() const
{
    return new LightningBoltProjectile(GetBoltWidth(), GetLevel());
}

float PowerupRuleLightningBolt::GetBoltWidth() const
{
    return GetCurrentLevelVariable("width");
}
