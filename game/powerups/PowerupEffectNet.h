#pragma once
// The net power-up's effect: the shooter catches falling rewards over a far
// wider strip while it runs. Overlapping instances share one net: the first
// turns it on with its hum, the last to go turns both off.
#include "game/powerups/PowerupEffect.h"

class PowerupEffectNet : public PowerupEffect
{
public:
    explicit PowerupEffectNet(float duration);
    ~PowerupEffectNet() override;

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double deltaSeconds) override { m_timeLeft -= deltaSeconds; }
    bool ShouldDestroy() const override { return m_timeLeft <= 0.0; }

private:
    double m_timeLeft;
};
