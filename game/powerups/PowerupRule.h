#pragma once
// One kind of power-up, registered once with the power-up registry and
// found there by its type name. The least the shooter's ammo needs: the
// flavour the rule gives what it spawns next, and the shot it makes.
#include "game/trains/GamePieceFlavor.h"

#include <string>

class ShooterAmmo;

class PowerupRule
{
public:
    virtual ~PowerupRule() = default;

    virtual std::string GetTypeName() const = 0;
    // A new shot the caller owns; null for a power-up without one.
    virtual ShooterAmmo* SpawnShooterAmmo() const { return nullptr; }

    // Stays set until changed.
    void SetSpawnFlavor(GamePieceFlavor flavor) { m_spawnFlavor = flavor; }
    GamePieceFlavor GetSpawnFlavor() const { return m_spawnFlavor; }

private:
    GamePieceFlavor m_spawnFlavor;
};
