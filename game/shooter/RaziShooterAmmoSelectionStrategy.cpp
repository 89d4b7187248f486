/*
 * Makes each ball from the colours on the track at the moment of the call. The check and the
 * choice both ask the trains anew, so nothing here needs refreshing when a train changes.
 */
#include "game/shooter/RaziShooterAmmoSelectionStrategy.h"

#include "game/shooter/BallProjectile.h"

RaziShooterAmmoSelectionStrategy::RaziShooterAmmoSelectionStrategy(const std::vector<Train*>& trains,
                                                                   const LevelData& levelData)
    : m_trains(trains), m_levelData(levelData)
{
}

ShooterAmmo* RaziShooterAmmoSelectionStrategy::GenerateAmmo(const GamePieceFlavor*) const
{
    // Tested first because an empty track has no colour to give, and a ball must not be made from
    // an invalid flavour.
    if (GetAvailableGamePieceFlavors().empty())
        return nullptr;
    return new BallProjectile(GenerateRandomFlavor());
}

bool RaziShooterAmmoSelectionStrategy::IsValidFlavor(const GamePieceFlavor& flavor) const
{
    return flavor.IsWild() || GetAvailableGamePieceFlavors().count(flavor) > 0;
}

GamePieceFlavor RaziShooterAmmoSelectionStrategy::GenerateRandomFlavor() const
{
    return GenerateRandomFlavorOnTrack(m_trains, m_levelData);
}

FlavorCounts RaziShooterAmmoSelectionStrategy::GetAvailableGamePieceFlavors() const
{
    return ::GetAvailableGamePieceFlavors(m_trains, true);
}
