/*
 * Answers questions about the colours in play by asking the trains and merging what they say. The
 * per-train calls forward straight to Train, while the level-wide ones sum those answers into one
 * map and draw a random colour from its entries.
 */
#include "game/shooter/TrainFlavorQueries.h"

#include "core/Random.h"
#include "game/scenes/LevelData.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"

#include <cstddef>
#include <iterator>

FlavorCounts GetAvailableFlavorFrequencies(const Train& train, bool onlyOnTrack)
{
    return train.GetAvailableFlavorFrequencies(onlyOnTrack);
}

FlavorWeights GetAvailableFlavorsWithEndWeights(const Train& train)
{
    return train.GetAvailableFlavorsWithEndWeights();
}

GamePieceFlavor FindFlavorThatCausesBiggestChainReaction(const Train& train, int count)
{
    return train.FindFlavorThatCausesBiggestChainReaction(count);
}

FlavorCounts GetAvailableGamePieceFlavors(const std::vector<Train*>& trains, bool onlyOnTrack)
{
    FlavorCounts counts;
    for (const Train* train : trains)
        for (const auto& [flavor, count] : GetAvailableFlavorFrequencies(*train, onlyOnTrack))
            counts[flavor] += count;
    return counts;
}

GamePieceFlavor PickRandomEntry(const FlavorCounts& counts)
{
    auto entry = counts.begin();
    // The ball counts play no part: with two colours of 9 and 1 balls and a draw of 7, 7 % 2 = 1
    // picks the second entry. An empty map would make this a modulo by zero.
    std::advance(entry, Random::Next() % static_cast<int>(counts.size()));
    return entry->first;
}

GamePieceFlavor GenerateRandomFlavorOnTrack(const std::vector<Train*>& trains, const LevelData& levelData)
{
    FlavorCounts counts = GetAvailableGamePieceFlavors(trains, true);
    if (!counts.empty())
        return PickRandomEntry(counts);
    return GamePieceFlavor::GetRandomFlavor(levelData.GetAvailableGamePieceFlavors());
}
