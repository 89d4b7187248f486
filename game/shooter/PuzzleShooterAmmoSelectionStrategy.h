#pragma once
// The puzzle modes' choice: the next shot of the level's fixed queue,
// whatever came before; every loaded ball may stay, and a power-up asking
// for a colour gets the wild one. The queue is made when the level loads,
// after the strategy, so the strategy asks the scene for each shot.
#include "game/shooter/ShooterAmmoSelectionStrategy.h"

#include <functional>

class PuzzleShooterAmmoSelectionStrategy : public ShooterAmmoSelectionStrategy
{
public:
    // The function hands out the queue's next shot, null once it is empty.
    explicit PuzzleShooterAmmoSelectionStrategy(std::function<ShooterAmmo*()> nextAmmo);

    ShooterAmmo* GenerateAmmo(const GamePieceFlavor* previous) const override;
    bool IsValidFlavor(const GamePieceFlavor&) const override { return true; }
    GamePieceFlavor GenerateRandomFlavor() const override;

private:
    std::function<ShooterAmmo*()> m_nextAmmo;
};
