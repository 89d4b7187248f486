#pragma once
// The trains of Radiraze ror Idur: colour streaks that lengthen with the
// time played, started at the beginning of the travel track's section.
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/trains/TrainBuildingStrategy.h"

class RaziTrainBuildingStrategy : public TrainBuildingStrategy
{
public:
    // activeSeconds: the scene's active playing time.
    RaziTrainBuildingStrategy(const RadirazeRorIdurLevelData::TrainTravelTrack& travelTrack,
                              const std::vector<std::string>& flavorNames, double activeSeconds);

    // Whether the track has the start section; a red line when it has not.
    // Callers check it before building: a missing section is fatal there.
    bool IsValidForTrack(const Track& track) const;

    std::vector<TrainPiece*> CreatePieces(Track& track) const override;

    float GetStreak() const { return m_streak; }

private:
    std::string m_sectionName;
    int m_numSpheres;
    std::vector<std::string> m_flavorNames;
    float m_streak;
};
