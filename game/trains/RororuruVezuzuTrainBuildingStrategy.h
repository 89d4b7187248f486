#pragma once
// The trains of Rororuru Vezuzu: a hovering pusher and two balls of one
// colour, on the section the scene chose.
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/trains/TrainBuildingStrategy.h"

class RororuruVezuzuTrainBuildingStrategy : public TrainBuildingStrategy
{
public:
    static constexpr int NUM_BALLS = 2;

    explicit RororuruVezuzuTrainBuildingStrategy(const RororuruVezuzuLevelData::TrainConstructionData& data);

    std::vector<TrainPiece*> CreatePieces(Track& track) const override;

private:
    std::vector<std::string> m_flavorNames;
    const TrackSection* m_startSection;
};
