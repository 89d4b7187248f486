#pragma once
// The "colorreplacer" power-up: a shot that turns every ball of the hit ball's colour to another.
// Its falling power-up carries a colour the scene picks when it falls.
// Its shot takes the colour of the last one caught, or the last one set
// for a shot; the colour stays until the next change.
#include "game/powerups/PowerupRule.h"

#include <string>

class PowerupRuleColorReplacer : public PowerupRule
{
public:
    FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position, const Vector2& velocity) override;
    ShooterAmmo* SpawnShooterAmmo() const override;
    void SetSpawnFlavor(GamePieceFlavor flavor) override { m_flavor = flavor; }
    std::string GetTypeName() const override { return "colorreplacer"; }
    void SetCaughtFlavor(GamePieceFlavor flavor) { m_flavor = flavor; }

private:
    GamePieceFlavor m_flavor;
};
