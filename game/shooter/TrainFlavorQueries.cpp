#include "game/shooter/TrainFlavorQueries.h"

#include "core/Random.h"
#include "game/scenes/LevelData.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"

#include <cstddef>
#include <iterator>

namespace
{
bool IsOnTrack(const TrainPiece& piece)
{
    const TrackPos& pos = piece.GetTrackPos();
    return pos.GetTrackSection() && !pos.IsOffStart() && !pos.IsOffEnd();
}

bool SameFlavor(const TrainPiece& piece, const TrainPiece& other)
{
    return piece.GetFlavor().DoesMatch(other.GetFlavor());
}

// How many chain reactions taking out the run through fwd (joined, below
// the first level, to the run ending at back) would set off.
int FindNumChainReactions(const std::vector<TrainPiece*>& pieces, std::size_t fwd, std::size_t back, int depth)
{
    std::size_t p = fwd;
    while (p < pieces.size() && SameFlavor(*pieces[p], *pieces[fwd]))
        ++p;
    std::size_t q = back;
    while (q > 0 && SameFlavor(*pieces[q - 1], *pieces[back]))
        --q;
    if (p == pieces.size() || q == 0)
        return depth;
    // Two single balls meeting make no match of three.
    if (depth > 0 && p - fwd == 1 && back - q + 1 == 1)
        return depth - 1;
    if (!pieces[p]->DoesMatch(*pieces[q - 1]))
        return depth;
    return FindNumChainReactions(pieces, p, q - 1, depth + 1);
}
}

FlavorCounts GetAvailableFlavorFrequencies(const Train& train, bool onlyOnTrack)
{
    FlavorCounts counts;
    const std::vector<TrainPiece*>& pieces = train.GetPieces();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const TrainPiece* piece = pieces[i];
        if (!piece || piece->GetFlavor().IsWild() || (onlyOnTrack && !IsOnTrack(*piece)))
            continue;
        ++counts[piece->GetFlavor()];
    }
    return counts;
}

FlavorWeights GetAvailableFlavorsWithEndWeights(const Train& train)
{
    FlavorWeights weights;
    const std::vector<TrainPiece*>& pieces = train.GetPieces();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const TrainPiece* piece = pieces[i];
        if (!piece || piece->GetFlavor().IsWild())
            continue;
        weights[piece->GetFlavor()] += static_cast<int>(i);
    }
    return weights;
}

GamePieceFlavor FindFlavorThatCausesBiggestChainReaction(const Train& train, int count)
{
    const std::vector<TrainPiece*>& pieces = train.GetPieces();
    if (pieces.size() < 2)
        return GamePieceFlavor();
    std::size_t start = 1;
    if (count > 0 && static_cast<std::size_t>(count) < pieces.size() - 2)
        start = pieces.size() - static_cast<std::size_t>(count);
    int best = 1;
    GamePieceFlavor result;
    for (std::size_t run = start; run < pieces.size();) {
        int reactions = FindNumChainReactions(pieces, run, run, 0);
        if (reactions >= best) {
            best = reactions;
            result = pieces[run]->GetFlavor();
        }
        std::size_t next = run + 1;
        while (next < pieces.size() && SameFlavor(*pieces[next], *pieces[run]))
            ++next;
        run = next;
    }
    return result;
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
