#pragma once
// A moving train of the listed balls, in order from the pusher to the head,
// started at the beginning of a named section. Names the current ball set
// lacks are left out without a word.
#include "game/trains/TrainBuildingStrategy.h"

#include <string>
#include <vector>

class SpecificTrainBuildingStrategy : public TrainBuildingStrategy
{
public:
    SpecificTrainBuildingStrategy(const std::vector<std::string>& flavorNames, const std::string& sectionName);

    // Whether the track has the start section; a red line when it has not.
    // Callers check it before building: a missing section is fatal there.
    bool IsValidForTrack(const Track& track) const;

    std::vector<TrainPiece*> CreatePieces(Track& track) const override;

private:
    std::vector<std::string> m_flavorNames;
    std::string m_sectionName;
};
