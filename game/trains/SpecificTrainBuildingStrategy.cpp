/*
 * Builds a train from a fixed list of names: the section is looked up, the pusher and one ball per
 * known name go into the inherited scratch list, and PlaceScratchPieces lays them out from there.
 */
#include "game/trains/SpecificTrainBuildingStrategy.h"

#include "core/AssertionFailure.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPusher.h"

SpecificTrainBuildingStrategy::SpecificTrainBuildingStrategy(const std::vector<std::string>& flavorNames,
                                                             const std::string& sectionName)
    : m_flavorNames(flavorNames), m_sectionName(sectionName)
{
}

bool SpecificTrainBuildingStrategy::IsValidForTrack(const Track& track) const
{
    return HasStartSection(track, m_sectionName);
}

std::vector<TrainPiece*> SpecificTrainBuildingStrategy::CreatePieces(Track& track) const
{
    // Looked up before any piece is made, so a missing section stops the build with the scratch
    // list still untouched.
    const TrackSection* start = track.GetTrackSectionByName(m_sectionName);
    QUIL_ASSERT(start, "SpecificTrainBuildingStrategy", "Error constructing train, can't find track section '%s'.",
                m_sectionName.c_str());
    m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
    for (const std::string& name : m_flavorNames) {
        const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(name);
        if (flavor.IsValid())
            m_scratchPieces.push_back(new TrainBall(flavor));
    }
    return PlaceScratchPieces(track, TrackPos(start));
}
