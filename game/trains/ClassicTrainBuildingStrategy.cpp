/*
 * Builds one train in the scratch list, pusher first and then the balls, and places it on the
 * track's next starting section.
 */
#include "game/trains/ClassicTrainBuildingStrategy.h"

#include "console/GameVarStreamableType.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "game/trains/TrainPusher.h"

ClassicTrainBuildingStrategy::ClassicTrainBuildingStrategy(const ClassicLevelData::TrainConstructionData& data)
    : m_numSpheres(data.m_numSpheresToSpawnWith), m_streak(data.m_colorSpawnStreak), m_flavorNames(data.m_flavorNames)
{
}

std::vector<TrainPiece*> ClassicTrainBuildingStrategy::CreatePieces(Track& track) const
{
    // This is the flavour handed on for the streaks; it is invalid when the current set has none
    // of the recipe's names.
    const GamePieceFlavor first = GamePieceFlavor::GetRandomFlavor(m_flavorNames);
    m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
    AddStreakBalls(first, m_numSpheres, m_streak, m_flavorNames);

    std::vector<TrainPiece*> pieces = PlaceScratchPieces(track, TrackPos(track.GetNextStartingTrackSection()));
    // Negative means backwards, so the configured reverse speed is negated. It is set before the
    // train is announced.
    if (track.IsInReverse())
        SetPieceChainVelocity(pieces.begin(), pieces.begin(), pieces.end(), -gv_reverseTargetVelocity.Get());
    AnnounceNewTrain(pieces, m_flavorNames);
    return pieces;
}
