/*
 * Creates the wild pickup and, in place of a timed effect, a ball projectile of the "Wild" flavour
 * as ammunition.
 */
#include "game/powerups/PowerupRuleWild.h"

#include "game/powerups/FallingCatchablePowerupWild.h"
#include "game/shooter/BallProjectile.h"

FallingCatchable* PowerupRuleWild::SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity)
{
    return new FallingCatchablePowerupWild(*this, position, velocity);
}

ShooterAmmo* PowerupRuleWild::SpawnShooterAmmo() const
{
    return new BallProjectile(GamePieceFlavor::GetSpecificFlavor("Wild"));
}
