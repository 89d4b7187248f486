#pragma once
// The floating creature that pushes a train of the fast-paced mode: one
// animation, no states; it ignores Die and may be removed as soon as its
// train lets it go.
#include "game/trains/TrainPiece.h"

class TrainPusherThatHovers : public TrainPiece
{
public:
    TrainPusherThatHovers();

    bool ShouldDestroy() const override { return true; }
    float GetRadiusFromAnim() override { return 16.0f; }
    float GetAnimationRadiusMovementModifier() const override { return 1.0f; }
    bool IsPusher() const override { return true; }
    bool DoesPullBall(const TrainBall&) const override { return true; }
};
