/*
 * Chooses the next ball from the colours the trains hold now. GenerateAmmo first looks for trains
 * whose head is on a dangerous section: the one nearest its end steers the choice, and without one
 * the normal random draw is used. The danger choice tries the chain-reaction colour, then a
 * weighted draw, and last falls back on the normal draw. That one returns null when no colour is
 * on the track, so callers must expect no ammo.
 */
#include "game/shooter/ClassicShooterAmmoSelectionStrategy.h"

#include "console/GameVarStreamableType.h"
#include "core/Random.h"
#include "game/shooter/BallProjectile.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/Train.h"

#include <limits>

GameVarFloat gv_percentChanceDangerAmmoSelectionPicksChainReaction("PercentChanceDangerAmmoSelectionPicksChainReaction",
                                                                   0.75f, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_numBallsToPerformDangerChainReactionPickOn("NumBallsToPerformDangerChainReactionPickOn", 15,
                                                         GameVar::ARCHIVE, "(No description)");

namespace
{
constexpr float WEIGHT_SCALE = 250.0f;

// A head with no section, or off either end of the track, is not in danger; the section is tested
// first because it may be null.
bool IsHeadInDanger(const Train& train)
{
    const TrackPos pos = train.GetHeadPieceTrackPos();
    const TrackSection* section = pos.GetTrackSection();
    return section && !pos.IsOffStart() && !pos.IsOffEnd() && section->IsDangerous();
}

bool IsPrevious(const GamePieceFlavor* previous, const GamePieceFlavor& flavor)
{
    return previous && previous->DoesMatch(flavor);
}
}

ClassicShooterAmmoSelectionStrategy::ClassicShooterAmmoSelectionStrategy(const std::vector<Train*>& trains,
                                                                         const LevelData& levelData)
    : m_trains(trains), m_levelData(levelData)
{
}

ShooterAmmo* ClassicShooterAmmoSelectionStrategy::GenerateAmmo(const GamePieceFlavor* previous) const
{
    const Train* nearest = nullptr;
    float nearestLength = std::numeric_limits<float>::max();
    for (const Train* train : m_trains) {
        // The empty test comes first, since a train without pieces has no head to locate.
        if (train->GetPieces().empty() || !IsHeadInDanger(*train))
            continue;
        const float length = train->GetHeadPieceTrackPos().GetLengthToEnd();
        // Only a strictly nearer train takes over: on a tie the first helps.
        if (length < nearestLength) {
            nearestLength = length;
            nearest = train;
        }
    }
    if (nearest)
        return GenerateAmmoWhenTrainOnDangerousTrack(*nearest, previous);
    return GenerateAmmoNormal(previous);
}

bool ClassicShooterAmmoSelectionStrategy::IsValidFlavor(const GamePieceFlavor& flavor) const
{
    // Passing false also accepts colours not yet on the track, so a loaded ball stays valid while
    // its colour is still to come.
    return flavor.IsWild() || GetAvailableGamePieceFlavors(false).count(flavor) > 0;
}

GamePieceFlavor ClassicShooterAmmoSelectionStrategy::GenerateRandomFlavor() const
{
    return GenerateRandomFlavorOnTrack(m_trains, m_levelData);
}

FlavorCounts ClassicShooterAmmoSelectionStrategy::GetAvailableGamePieceFlavors(bool onlyOnTrack) const
{
    // The leading :: reaches the free function; without it the name would find this member, which
    // hides it.
    return ::GetAvailableGamePieceFlavors(m_trains, onlyOnTrack);
}

ShooterAmmo* ClassicShooterAmmoSelectionStrategy::GenerateAmmoNormal(const GamePieceFlavor* previous) const
{
    const FlavorCounts available = GetAvailableGamePieceFlavors(true);
    if (available.empty())
        return nullptr;
    GamePieceFlavor flavor = GenerateRandomFlavor();
    // Redraws until the colour differs from the previous one. The size test guards the loop: with
    // a single colour equal to the previous, it could redraw forever. A wild previous ball sets no
    // limit.
    if (available.size() > 1)
        while (previous && !previous->IsWild() && previous->DoesMatch(flavor))
            flavor = GenerateRandomFlavor();
    return new BallProjectile(flavor);
}

ShooterAmmo* ClassicShooterAmmoSelectionStrategy::GenerateAmmoWhenTrainOnDangerousTrack(
    const Train& train, const GamePieceFlavor* previous) const
{
    // The setting is compared as a fraction, so 0.75 is the scale to use, not 75.
    if (RandomFloat() < gv_percentChanceDangerAmmoSelectionPicksChainReaction.Get()) {
        const GamePieceFlavor flavor =
            FindFlavorThatCausesBiggestChainReaction(train, gv_numBallsToPerformDangerChainReactionPickOn.Get());
        // An invalid colour, a match with the previous ball or no previous ball at all drops
        // through to the weighted draw.
        if (flavor.IsValid() && previous && !previous->DoesMatch(flavor))
            return new BallProjectile(flavor);
    }

    const FlavorWeights weights = GetAvailableFlavorsWithEndWeights(train);
    const FlavorCounts counts = GetAvailableFlavorFrequencies(train, true);
    // Gives 0 when there is no previous ball or the train lacks its colour, so neither loop below
    // then skips anything.
    const auto previousCount = [&] {
        const auto entry = previous ? counts.find(*previous) : counts.end();
        return entry == counts.end() ? 0u : entry->second;
    };

    // The total and the walk skip the previous colour by different rules;
    // an entry only the total skips still counts in the walk.
    float total = 0.0f;
    for (const auto& [flavor, weight] : weights) {
        if (IsPrevious(previous, flavor) && previousCount() > 1)
            continue;
        total += WEIGHT_SCALE * static_cast<float>(weight);
    }
    const float pick = RandomFloat(total);
    float walked = 0.0f;
    // Say the previous ball is red, with count 2 and weight 1, and blue has weight 3. The total is
    // 750 from blue alone, yet the walk still passes red: if red comes first, picks up to 250 give
    // red and the rest blue.
    for (const auto& [flavor, weight] : weights) {
        if (IsPrevious(previous, flavor) && weight > 1 && previousCount() > 1)
            continue;
        walked += WEIGHT_SCALE * static_cast<float>(weight);
        if (pick <= walked)
            return new BallProjectile(flavor);
    }
    // Reached when the walk returns nothing, as with no weights or when the previous colour is the
    // sole entry and is skipped.
    return GenerateAmmoNormal(previous);
}
