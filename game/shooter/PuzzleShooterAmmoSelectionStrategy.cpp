/*
 * Passes each request for a shot straight to the function given at construction, so the order and
 * the end of the shots are decided there.
 */
#include "game/shooter/PuzzleShooterAmmoSelectionStrategy.h"

PuzzleShooterAmmoSelectionStrategy::PuzzleShooterAmmoSelectionStrategy(std::function<ShooterAmmo*()> nextAmmo)
    : m_nextAmmo(std::move(nextAmmo))
{
}

ShooterAmmo* PuzzleShooterAmmoSelectionStrategy::GenerateAmmo(const GamePieceFlavor*) const
{
    return m_nextAmmo();
}

GamePieceFlavor PuzzleShooterAmmoSelectionStrategy::GenerateRandomFlavor() const
{
    return GamePieceFlavor::GetSpecificFlavor("wild");
}
