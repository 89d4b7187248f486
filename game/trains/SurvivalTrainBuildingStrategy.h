#pragma once
// The trains of Survival: colours from a pool that grows with the train
// number, in streaks that shorten as the level goes on.
#include "game/scenes/SurvivalLevelData.h"
#include "game/trains/TrainBuildingStrategy.h"

class SurvivalTrainBuildingStrategy : public TrainBuildingStrategy
{
public:
    // numTrains counts this train; secondsElapsed is the level's time.
    SurvivalTrainBuildingStrategy(const SurvivalLevelData::TrainConstructionData& data, int numTrains,
                                  double secondsElapsed);

    std::vector<TrainPiece*> CreatePieces(Track& track) const override;

    const std::vector<std::string>& GetFlavorPool() const { return m_flavorPool; }
    float GetStreak() const { return m_streak; }

private:
    int m_numSpheres;
    std::vector<std::string> m_flavorPool;
    float m_streak;
};
