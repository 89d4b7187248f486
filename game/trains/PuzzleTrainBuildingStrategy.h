#pragma once
// A standing train of a puzzle level: the listed pieces from the pusher to
// the head, "Gap" (any case) for an empty space of one wild ball's width
// that splits the train there. Every piece starts hidden, turned to the
// track and at rest; the scene shows them.
#include "game/scenes/PuzzleLevelData.h"
#include "game/trains/TrainBuildingStrategy.h"

class PuzzleTrainBuildingStrategy : public TrainBuildingStrategy
{
public:
    explicit PuzzleTrainBuildingStrategy(const PuzzleLevelData::TrainConstructionData& data);

    // Whether the track has the start section; a red line when it has not.
    bool IsValidForTrack(const Track& track) const;

    std::vector<TrainPiece*> CreatePieces(Track& track) const override;

private:
    std::string m_sectionName;
    float m_offset;
    std::vector<std::string> m_pieceNames;
};
