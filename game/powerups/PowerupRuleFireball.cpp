/*
 * Makes the falling fireball and its shot. The shot gets the radius and level in force when it is
 * made, so a later upgrade reaches only shots made after it.
 */
#include "game/powerups/PowerupRuleFireball.h"

#include "game/powerups/FallingCatchablePowerupFireball.h"
#include "game/shooter/FireballProjectile.h"

FallingCatchable* PowerupRuleFireball::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                             const Vector2& velocity)
{
    return new FallingCatchablePowerupFireball(*this, position, velocity);
}

ShooterAmmo* PowerupRuleFireball::SpawnShooterAmmo() const
{
    return new FireballProjectile(GetExplosionRadius(), GetLevel());
}

float PowerupRuleFireball::GetExplosionRadius() const
{
    return GetCurrentLevelVariable("radius");
}
