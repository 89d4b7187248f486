#pragma once
// How a mode chooses the shooter's next ball. Each scene owns one, made for
// it by the mode's scene; every answer is worked out afresh from the scene
// at the time of the call, so a strategy holds nothing but its scene.
#include "game/trains/GamePieceFlavor.h"

class ShooterAmmo;

class ShooterAmmoSelectionStrategy
{
public:
    virtual ~ShooterAmmoSelectionStrategy() = default;

    // A new ammo the caller owns, or null when there is nothing to give.
    // The previous flavour is null for none.
    virtual ShooterAmmo* GenerateAmmo(const GamePieceFlavor* previous) const = 0;
    // Whether a loaded ball of this flavour may stay in the shooter.
    virtual bool IsValidFlavor(const GamePieceFlavor& flavor) const = 0;
    // A colour worth giving now; the invalid flavour when there is none.
    virtual GamePieceFlavor GenerateRandomFlavor() const = 0;
};
