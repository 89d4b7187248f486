/*
 * Holds the blast radius and level for whoever resolves the hit; the class itself handles just
 * flight, firing and looks.
 */
#pragma once
// The fireball: where it lands, the balls within its radius burn.
#include "game/shooter/ShooterEffectAmmo.h"

class FireballProjectile : public ShooterEffectAmmo
{
public:
    FireballProjectile(float explosionRadius, int level);

    void Update(double deltaSeconds) override;
    void ShootFrom(const Vector2& position, Scene& scene) override;
    // Separate from the white given to the base constructor: callers asking for the tint get red.
    Rgba GetTint() const override { return Rgba::RED; }
    std::string GetLaunchSound() const override { return "LaunchFireball"; }
    const char* GetCustomReticleEffectNameForDirection(ReticleDirection direction) const override;

    float GetExplosionRadius() const { return m_explosionRadius; }
    int GetLevel() const { return m_level; }

private:
    float m_explosionRadius;
    int m_level;
};
