#pragma once
// The ordinary shot: one ball of a flavour, a colour or the wild one. The
// least of it that the ammo strategies need: the flavour, the looks of its
// rolling animation, the tint and the launch sound.
#include "game/shooter/ShooterAmmo.h"

class BallProjectile : public ShooterAmmo
{
public:
    explicit BallProjectile(GamePieceFlavor flavor);

    void Update(double deltaSeconds) override;
    void ShootFrom(const Vector2& position, Scene& scene) override;
    Rgba GetTint() const override { return m_flavor.GetTint(); }
    std::string GetLaunchSound() const override { return m_flavor.IsWild() ? "LaunchWild" : "LaunchSphere"; }
    GamePieceFlavor GetFlavor() const override { return m_flavor; }

private:
    GamePieceFlavor m_flavor;
};
