#pragma once
// An ankh coin, the game's currency, falling for the shooter to catch. Its
// catch text is the coin's score ("AnkhCounPointValue") as it stood when the
// coin was made; the scene adds the value current at the catch.
#include "game/powerups/FallingCatchable.h"

class AnimInstance;

class FallingCatchableAnkhCoin : public FallingCatchable
{
public:
    FallingCatchableAnkhCoin(const Vector2& position, const Vector2& velocity);
    ~FallingCatchableAnkhCoin() override;

    void RenderQueueCallback() const override;
    // "CoinFallingAcceleration", read at every step.
    float GetFallingAcceleration() const override;

protected:
    // "OnCatchAnkhCoin" with the coin's "Position", then "CatchCoin".
    void OnCatch() override;

private:
    AnimInstance* m_anim;
};
