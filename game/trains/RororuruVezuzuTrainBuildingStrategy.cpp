/*
 * Builds a small train of one random colour behind a hovering pusher, places it at the section it
 * was given and then announces its entry with the placed pieces.
 */
#include "game/trains/RororuruVezuzuTrainBuildingStrategy.h"

#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPusherThatHovers.h"

RororuruVezuzuTrainBuildingStrategy::RororuruVezuzuTrainBuildingStrategy(
    const RororuruVezuzuLevelData::TrainConstructionData& data)
    : m_flavorNames(data.m_flavors), m_startSection(data.m_startSection)
{
}

std::vector<TrainPiece*> RororuruVezuzuTrainBuildingStrategy::CreatePieces(Track& track) const
{
    const GamePieceFlavor color = GamePieceFlavor::GetRandomFlavor(m_flavorNames);
    m_scratchPieces.push_back(new TrainPusherThatHovers);
    // A colour that fails the test leaves the pusher to make up the train alone.
    if (IsColorToBuildWith(color))
        for (int i = 0; i < NUM_BALLS; ++i)
            m_scratchPieces.push_back(new TrainBall(color));
    std::vector<TrainPiece*> pieces = PlaceScratchPieces(track, TrackPos(m_startSection));
    FireTrainEnter(pieces);
    return pieces;
}
