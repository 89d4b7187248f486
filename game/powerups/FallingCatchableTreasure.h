#pragma once
// A treasure (a gem) of one flavour falling for the shooter to catch; the
// catch is worth the flavour's points, shown as its catch text.
#include "game/powerups/FallingCatchable.h"

class AnimInstance;
class TreasureFlavor;

class FallingCatchableTreasure : public FallingCatchable
{
public:
    // The flavour must outlive the treasure.
    FallingCatchableTreasure(const Vector2& position, const Vector2& velocity, const TreasureFlavor& flavor);
    ~FallingCatchableTreasure() override;

    void RenderQueueCallback() const override;
    // "GemFallingAcceleration", read at every step.
    float GetFallingAcceleration() const override;

protected:
    // "OnCatchTreasure" with the flavour's "Points" and a "Position" 10
    // above the treasure, where the score shows; then "CatchTreasure".
    void OnCatch() override;

private:
    AnimInstance* m_anim;
    const TreasureFlavor* m_flavor;
};
