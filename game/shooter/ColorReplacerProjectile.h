#pragma once
// The colour-replacer shot: every ball of the colour it hits turns to its
// colour, in every train.
#include "game/shooter/ShooterEffectAmmo.h"

class ColorReplacerProjectile : public ShooterEffectAmmo
{
public:
    explicit ColorReplacerProjectile(GamePieceFlavor flavor);

    void Update(double deltaSeconds) override;
    void ShootFrom(const Vector2& position, Scene& scene) override;
    Rgba GetTint() const override { return m_flavor.GetTint(); }
    std::string GetLaunchSound() const override { return "LaunchColorReplacer"; }
    GamePieceFlavor GetFlavor() const override { return m_flavor; }
    const char* GetCustomReticleEffectNameForDirection(ReticleDirection direction) const override;
    void GetCustomReticleEffectParams(NamedParams& params) const override;

private:
    GamePieceFlavor m_flavor;
};
