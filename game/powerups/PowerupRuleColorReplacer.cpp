/*
 * Gives each falling power-up a random flavour from the scene, but builds the shot from m_flavor,
 * so that must be set before SpawnShooterAmmo for the shot to carry the wanted colour.
 */
#include "game/powerups/PowerupRuleColorReplacer.h"

#include "game/powerups/FallingCatchablePowerupColorReplacer.h"
#include "game/scenes/Scene.h"
#include "game/shooter/ColorReplacerProjectile.h"

FallingCatchable* PowerupRuleColorReplacer::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                                  const Vector2& velocity)
{
    return new FallingCatchablePowerupColorReplacer(scene.GenerateRandomFlavor(), *this, position, velocity);
}

ShooterAmmo* PowerupRuleColorReplacer::SpawnShooterAmmo() const
{
    return new ColorReplacerProjectile(m_flavor);
}
