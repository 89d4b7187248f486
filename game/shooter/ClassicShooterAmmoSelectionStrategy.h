#pragma once
// The Classic modes' choice: a colour on the track, never the previous one
// while another is there; and, while a train's head is on a dangerous
// section, often the colour that sets off the longest chain of matches in
// the train nearest its end.
//
// It reads the scene's train list and level data, both of which outlive it.
#include "game/shooter/ShooterAmmoSelectionStrategy.h"
#include "game/shooter/TrainFlavorQueries.h"

#include <vector>

class LevelData;
class Train;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<float> gv_percentChanceDangerAmmoSelectionPicksChainReaction;
extern GameVarStreamableType<int> gv_numBallsToPerformDangerChainReactionPickOn;

class ClassicShooterAmmoSelectionStrategy : public ShooterAmmoSelectionStrategy
{
public:
    ClassicShooterAmmoSelectionStrategy(const std::vector<Train*>& trains, const LevelData& levelData);

    ShooterAmmo* GenerateAmmo(const GamePieceFlavor* previous) const override;
    // Wild, or a colour some train still holds, on the track or not yet.
    bool IsValidFlavor(const GamePieceFlavor& flavor) const override;
    GamePieceFlavor GenerateRandomFlavor() const override;

    FlavorCounts GetAvailableGamePieceFlavors(bool onlyOnTrack) const;
    ShooterAmmo* GenerateAmmoNormal(const GamePieceFlavor* previous) const;
    ShooterAmmo* GenerateAmmoWhenTrainOnDangerousTrack(const Train& train, const GamePieceFlavor* previous) const;

private:
    const std::vector<Train*>& m_trains;
    const LevelData& m_levelData;
};
