/*
 * Carries the flavour and radius that the hit needs, and the level that picks the reticle; flight
 * and firing build on the shared effect ammo.
 */
#pragma once
// The colour-cloud shot: where it lands, the balls within its radius take
// its colour.
#include "game/shooter/ShooterEffectAmmo.h"

class ColorCloudProjectile : public ShooterEffectAmmo
{
public:
    // Radius and level are given separately and neither is derived from the other, so the caller
    // must keep them in step.
    ColorCloudProjectile(GamePieceFlavor flavor, float effectRadius, int level);

    void Update(double deltaSeconds) override;
    void ShootFrom(const Vector2& position, Scene& scene) override;
    Rgba GetTint() const override { return m_flavor.GetTint(); }
    std::string GetLaunchSound() const override { return "LaunchColorCloud"; }
    GamePieceFlavor GetFlavor() const override { return m_flavor; }
    const char* GetCustomReticleEffectNameForDirection(ReticleDirection direction) const override;
    void GetCustomReticleEffectParams(NamedParams& params) const override;

    float GetEffectRadius() const { return m_effectRadius; }

private:
    float m_effectRadius;
    GamePieceFlavor m_flavor;
    // Used for the reticle name; it does not change the radius.
    int m_level;
};
