/*
 * Builds trains whose colour streak is fixed at construction from the playing time. The
 * constructor works out m_streak, and CreatePieces then fills the inherited scratch list with a
 * pusher and the streak balls before placing them on the track.
 */
#include "game/trains/RaziTrainBuildingStrategy.h"

#include "console/GameVarStreamableType.h"
#include "core/AssertionFailure.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainPusher.h"

#include <algorithm>

namespace
{
GameVarFloat gv_ctnMaxSpawnStreakChange("CTNMaxSpawnStreakChange", 0.5f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_ctnTimeToStartIncreasingSpawnStreak("CTNTimeToStartIncreasingSpawnStreak", 90.0f, GameVar::ARCHIVE,
                                                    "(No description)");
GameVarFloat gv_ctnTimeToReachMaximumSpawnStreak("CTNTimeToReachMaximumSpawnStreak", 210.0f, GameVar::ARCHIVE,
                                                 "(No description)");
} // namespace

RaziTrainBuildingStrategy::RaziTrainBuildingStrategy(const RadirazeRorIdurLevelData::TrainTravelTrack& travelTrack,
                                                     const std::vector<std::string>& flavorNames,
                                                     double activeSeconds)
    : m_sectionName(travelTrack.m_trackSection), m_numSpheres(travelTrack.m_numSpheresToSpawnWith),
      m_flavorNames(flavorNames)
{
    // The seconds past the start are clamped before the division, so the
    // streak rises by one small step a second after the start and no more.
    const float start = gv_ctnTimeToStartIncreasingSpawnStreak.Get();
    const float full = gv_ctnTimeToReachMaximumSpawnStreak.Get();
    const float past = std::clamp(static_cast<float>(activeSeconds) - start, 0.0f, 1.0f);
    const float base = travelTrack.m_colorSpawnStreak;
    // The rise is scaled by what the base leaves below 1. With the defaults and a base of 0.4, 90
    // seconds or less give 0.4, and 91 or more give 0.4 + 0.6 * 0.5 * (1 / 120) = 0.4025. The two
    // times must differ, since their difference is the divisor.
    m_streak = base + (1.0f - base) * gv_ctnMaxSpawnStreakChange.Get() * (past / (full - start));
}

bool RaziTrainBuildingStrategy::IsValidForTrack(const Track& track) const
{
    return HasStartSection(track, m_sectionName);
}

std::vector<TrainPiece*> RaziTrainBuildingStrategy::CreatePieces(Track& track) const
{
    // The opening colour is drawn here and passed on, so that AddStreakBalls has one to start
    // from.
    const GamePieceFlavor first = GamePieceFlavor::GetRandomFlavor(m_flavorNames);
    m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
    AddStreakBalls(first, m_numSpheres, m_streak, m_flavorNames);
    const TrackSection* start = track.GetTrackSectionByName(m_sectionName);
    QUIL_ASSERT(start, "RaziTrainBuildingStrategy", "Error constructing train, can't find track section '%s'.",
                m_sectionName.c_str());
    return PlaceScratchPieces(track, TrackPos(start));
}
