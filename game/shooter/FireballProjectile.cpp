/*
 * Flies an untinted shot along its velocity, with a reticle chosen by level.
 */
#include "game/shooter/FireballProjectile.h"

FireballProjectile::FireballProjectile(float explosionRadius, int level)
    : ShooterEffectAmmo("fireball_ball", "fireball_ball_mini", Rgba::WHITE),
      m_explosionRadius(explosionRadius),
      m_level(level)
{
}

void FireballProjectile::Update(double deltaSeconds)
{
    // The base update comes first and so sees the position before this step.
    ShooterEffectAmmo::Update(deltaSeconds);
    m_position = m_position + m_velocity * static_cast<float>(deltaSeconds);
}

void FireballProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    // Null means no tint is passed, unlike the flavoured shots, which pass the address of their
    // own.
    ShootWithEffects(position, scene, "Fireball_Main", "Fireball_shoot", nullptr);
}

const char* FireballProjectile::GetCustomReticleEffectNameForDirection(ReticleDirection) const
{
    static const char* const names[4] = {"ReticleFireballRadiusLevel01", "ReticleFireballRadiusLevel02",
                                         "ReticleFireballRadiusLevel03", "ReticleFireballRadiusLevel04"};
    return GetReticleNameForLevel(names, m_level);
}
