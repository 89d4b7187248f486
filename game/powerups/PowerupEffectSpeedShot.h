#pragma once
// The speed-shot power-up's effect: every shot leaves the shooter faster
// while it runs. Overlapping instances share the shooter's one modifier: the
// newest start's stands until the last instance goes and puts back 1.0.
#include "game/powerups/PowerupEffect.h"

class PowerupEffectSpeedShot : public PowerupEffect
{
public:
    PowerupEffectSpeedShot(float duration, float speedModifier);
    ~PowerupEffectSpeedShot() override;

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double deltaSeconds) override { m_timeLeft -= deltaSeconds; }
    bool ShouldDestroy() const override { return m_timeLeft <= 0.0; }

private:
    double m_timeLeft;
    float m_speedModifier;
};
