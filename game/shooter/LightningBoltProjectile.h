#pragma once
// The lightning bolt: at firing, the balls in a column of its width through
// the shooter are destroyed. It never flies: the scene deletes it at its
// next step, so it never counts as a miss.
#include "game/shooter/ShooterEffectAmmo.h"

class LightningBoltProjectile : public ShooterEffectAmmo
{
public:
    LightningBoltProjectile(float boltWidth, int level);

    bool ShouldDestroy() const override { return true; }
    void ShootFrom(const Vector2& position, Scene& scene) override;
    Rgba GetTint() const override { return Rgba::WHITE; }
    std::string GetLaunchSound() const override { return "LaunchLightning"; }
    const char* GetCustomReticleEffectNameForDirection(ReticleDirection direction) const override;
    // The aim path stops at the first reflector.
    bool DoesBounceOffReflectors() const override { return false; }

private:
    float m_boltWidth;
    int m_level;
};
