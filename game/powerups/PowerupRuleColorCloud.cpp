/*
 * Makes the falling colour cloud with a random flavour from the scene, and the shot with the
 * rule's own m_flavor. The shot also takes the current level and its radius, 0.0 if that is not
 * set.
 */
#include "game/powerups/PowerupRuleColorCloud.h"

#include "game/powerups/FallingCatchablePowerupColorCloud.h"
#include "game/scenes/Scene.h"
#include "game/shooter/ColorCloudProjectile.h"

FallingCatchable* PowerupRuleColorCloud::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                               const Vector2& velocity)
{
    return new FallingCatchablePowerupColorCloud(scene.GenerateRandomFlavor(), *this, position, velocity);
}

ShooterAmmo* PowerupRuleColorCloud::SpawnShooterAmmo() const
{
    return new ColorCloudProjectile(m_flavor, GetEffectRadius(), GetLevel());
}

float PowerupRuleColorCloud::GetEffectRadius() const
{
    return GetCurrentLevelVariable("radius");
}
