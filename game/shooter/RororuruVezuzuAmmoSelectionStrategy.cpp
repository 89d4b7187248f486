/*
 * Chooses a ball from the colours now on the track, holding back the previous colour when it is
 * nearly gone. GenerateAmmo applies that rule, while GenerateRandomFlavor ignores it and can
 * return the previous colour.
 */
#include "game/shooter/RororuruVezuzuAmmoSelectionStrategy.h"

#include "core/Random.h"
#include "game/shooter/BallProjectile.h"

RororuruVezuzuAmmoSelectionStrategy::RororuruVezuzuAmmoSelectionStrategy(const std::vector<Train*>& trains,
                                                                         const LevelData& levelData)
    : m_trains(trains), m_levelData(levelData)
{
}

ShooterAmmo* RororuruVezuzuAmmoSelectionStrategy::GenerateAmmo(const GamePieceFlavor* previous) const
{
    return GenerateAmmoNormal(previous);
}

bool RororuruVezuzuAmmoSelectionStrategy::IsValidFlavor(const GamePieceFlavor& flavor) const
{
    return GetAvailableGamePieceFlavors().count(flavor) > 0;
}

GamePieceFlavor RororuruVezuzuAmmoSelectionStrategy::GenerateRandomFlavor() const
{
    return GenerateRandomFlavorOnTrack(m_trains, m_levelData);
}

FlavorCounts RororuruVezuzuAmmoSelectionStrategy::GetAvailableGamePieceFlavors() const
{
    return ::GetAvailableGamePieceFlavors(m_trains, true);
}

ShooterAmmo* RororuruVezuzuAmmoSelectionStrategy::GenerateAmmoNormal(const GamePieceFlavor* previous) const
{
    // One set of counts serves the whole choice, so the ball counts and the number of colours
    // agree.
    const FlavorCounts available = GetAvailableGamePieceFlavors();
    if (available.empty())
        return nullptr;
    std::vector<GamePieceFlavor> candidates;
    // After red, with 2 red and 5 blue left, only blue is a candidate; with 3 red both are. Red
    // alone stays a candidate whatever its count.
    for (const auto& [flavor, count] : available)
        if (!(previous && previous->DoesMatch(flavor) && count <= 2 && available.size() > 1))
            candidates.push_back(flavor);
    // A wild previous flavour matches every colour; with each down to two
    // balls none is left, and any colour on the track will do.
    if (candidates.empty())
        return new BallProjectile(PickRandomEntry(available));
    // Each candidate stands in the list once, so a colour's ball count does not weight the pick.
    return new BallProjectile(candidates[Random::Next() % static_cast<int>(candidates.size())]);
}
