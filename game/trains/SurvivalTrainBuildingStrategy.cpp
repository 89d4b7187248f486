/*
 * Builds trains from a colour pool and a streak that the constructor works out once, from the
 * train's number and the level's time. CreatePieces reads both, places the train on the next
 * starting section the track offers and announces it together with the pool.
 */
#include "game/trains/SurvivalTrainBuildingStrategy.h"

#include "console/GameVarStreamableType.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainPusher.h"

namespace
{
GameVarFloat gv_survivalMaxSpawnStreakDecrease("SurvivalMaxSpawnStreakDecrease", 0.25f, GameVar::ARCHIVE,
                                               "(No description)");
GameVarFloat gv_survivalTimeToReachMinimumSpawnStreak("SurvivalTimeToReachMinimumSpawnStreak", 200.0f,
                                                      GameVar::ARCHIVE, "(No description)");
} // namespace

SurvivalTrainBuildingStrategy::SurvivalTrainBuildingStrategy(const SurvivalLevelData::TrainConstructionData& data,
                                                             int numTrains, double secondsElapsed)
    : m_numSpheres(data.m_numSpheresToSpawnWith)
{
    // Flavours are keyed by train number from 0, so the third train takes the lists of 0, 1 and 2.
    // A number without a list adds nothing, and repeated names stay in the pool.
    for (int train = 0; train < numTrains; ++train) {
        const auto found = data.m_flavorsByTrain.find(train);
        if (found != data.m_flavorsByTrain.end())
            m_flavorPool.insert(m_flavorPool.end(), found->second.begin(), found->second.end());
    }
    // Until the full time has passed the streak holds at its first
    // decrease; it then keeps falling, below zero in long games.
    const float elapsed = static_cast<float>(secondsElapsed);
    const float fullTime = gv_survivalTimeToReachMinimumSpawnStreak.Get();
    const float x = elapsed > fullTime ? elapsed : fullTime;
    const float base = data.m_colorSpawnStreak;
    // With the defaults and a base of 0.8, times up to 200 seconds give 0.8 - 0.8 * 0.25 = 0.6,
    // and 400 seconds give 0.4.
    m_streak = base - base * gv_survivalMaxSpawnStreakDecrease.Get() * (x / fullTime);
}

std::vector<TrainPiece*> SurvivalTrainBuildingStrategy::CreatePieces(Track& track) const
{
    m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
    AddStreakBalls(GamePieceFlavor::GetRandomFlavor(m_flavorPool), m_numSpheres, m_streak, m_flavorPool);
    std::vector<TrainPiece*> pieces = PlaceScratchPieces(track, TrackPos(track.GetNextStartingTrackSection()));
    AnnounceNewTrain(pieces, m_flavorPool);
    return pieces;
}
