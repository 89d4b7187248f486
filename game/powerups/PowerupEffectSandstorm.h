#pragma once
// The sandstorm power-up's effect: a line rises from the gameplay region's
// bottom to its top over the storm's time, and the scene destroys every
// ball below it and reports back. The storm ends early once it has taken a
// set share of the most balls ever reported, and at least a set number of
// them. It shows no countdown and holds the game back while it lives.
// Only a storm made while none lives hears the reports; a second one runs
// out its time.
#include "game/powerups/PowerupEffect.h"

class NamedParams;

class PowerupEffectSandstorm : public PowerupEffect
{
public:
    explicit PowerupEffectSandstorm(float duration);
    ~PowerupEffectSandstorm() override;

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_timeRemaining <= 0.0; }
    bool CanGameProgress() const override { return false; }

    void DestroyedBalls(const NamedParams& params);

private:
    double m_timeRemaining;
    double m_duration;
    int m_ballsDestroyed = 0;
    int m_maxBallCount = 0;
};
