#pragma once
// An invisible shot that the player never loads or fires: the scene moves
// one along the aim to find where a real shot would go, and tests spots
// against the trains with it. It has a real shot's shape (position,
// velocity, radius) for the same hit tests, and no looks, sound or reticle.
#include "game/shooter/ShooterAmmo.h"

class DummyProjectile : public ShooterAmmo
{
public:
    DummyProjectile(const Vector2& position, const Vector2& velocity, float radius);

    void Update(double deltaSeconds) override;
    // No effect and no event.
    void ShootFrom(const Vector2& position, Scene& scene) override;
    Rgba GetTint() const override { return Rgba::WHITE; }
    std::string GetLaunchSound() const override { return std::string(); }
};
