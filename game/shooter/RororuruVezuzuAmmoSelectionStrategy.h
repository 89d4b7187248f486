#pragma once
// The Rororuru Vezuzu choice: a colour on the track, but not the previous
// one while it is down to two balls and another colour is there; a wild
// ball is never worth keeping. It reads the scene's train list and level
// data, both of which outlive it.
#include "game/shooter/ShooterAmmoSelectionStrategy.h"
#include "game/shooter/TrainFlavorQueries.h"

#include <vector>

class LevelData;
class Train;

class RororuruVezuzuAmmoSelectionStrategy : public ShooterAmmoSelectionStrategy
{
public:
    RororuruVezuzuAmmoSelectionStrategy(const std::vector<Train*>& trains, const LevelData& levelData);

    ShooterAmmo* GenerateAmmo(const GamePieceFlavor* previous) const override;
    // A colour on the track; never wild.
    bool IsValidFlavor(const GamePieceFlavor& flavor) const override;
    GamePieceFlavor GenerateRandomFlavor() const override;

    FlavorCounts GetAvailableGamePieceFlavors() const;
    ShooterAmmo* GenerateAmmoNormal(const GamePieceFlavor* previous) const;

private:
    const std::vector<Train*>& m_trains;
    const LevelData& m_levelData;
};
