#pragma once
// The trains of the Classic scenes: a pusher and the recipe's balls in
// colour streaks, started in turn from the track's starting sections.
#include "game/scenes/ClassicLevelData.h"
#include "game/trains/TrainBuildingStrategy.h"

class ClassicTrainBuildingStrategy : public TrainBuildingStrategy
{
public:
    // The recipe already chosen and scaled for the difficulty.
    explicit ClassicTrainBuildingStrategy(const ClassicLevelData::TrainConstructionData& data);

    // On a track in reverse the train starts backing away at the reverse
    // speed. Announces the train ("OnTrainCreated" with its names,
    // "OnTrainEnter" with the head's section) and plays its sound.
    std::vector<TrainPiece*> CreatePieces(Track& track) const override;

private:
    int m_numSpheres;
    float m_streak;
    std::vector<std::string> m_flavorNames;
};
