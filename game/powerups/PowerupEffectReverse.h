#pragma once
// The reverse power-up's effect: every track's trains back up while it runs.
// It ends early when the scene reports every train off the start of its
// track. Instances of the kind overlap freely; only the last one to go puts
// the setting back, whatever runs of the other kinds.
#include "game/powerups/PowerupEffect.h"

class NamedParams;

class PowerupEffectReverse : public PowerupEffect
{
public:
    explicit PowerupEffectReverse(float duration);
    ~PowerupEffectReverse() override;

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double deltaSeconds) override { m_timeLeft -= deltaSeconds; }
    bool ShouldDestroy() const override { return m_timeLeft <= 0.0; }

    void OnAllTrainsOffStartOfTrack(const NamedParams& params);

private:
    double m_timeLeft;
};
