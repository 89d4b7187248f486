#pragma once
// The Radiraze ror Idur choice: any colour on the track, the previous one
// included. It reads the scene's train list and level data, both of which
// outlive it.
#include "game/shooter/ShooterAmmoSelectionStrategy.h"
#include "game/shooter/TrainFlavorQueries.h"

#include <vector>

class LevelData;
class Train;

class RaziShooterAmmoSelectionStrategy : public ShooterAmmoSelectionStrategy
{
public:
    RaziShooterAmmoSelectionStrategy(const std::vector<Train*>& trains, const LevelData& levelData);

    ShooterAmmo* GenerateAmmo(const GamePieceFlavor* previous) const override;
    // Wild, or a colour on the track.
    bool IsValidFlavor(const GamePieceFlavor& flavor) const override;
    GamePieceFlavor GenerateRandomFlavor() const override;

    FlavorCounts GetAvailableGamePieceFlavors() const;

private:
    const std::vector<Train*>& m_trains;
    const LevelData& m_levelData;
};
