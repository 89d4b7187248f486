#pragma once
// An invisible companion of a won classic or puzzle level: it starts the
// particle effect "end_level_01" in the middle of the playing field when it
// is made, then holds the end of the level back for its lifetime. The
// effect belongs to the scene's emitter and may outlive the object.
#include "game/tracks/GameObject.h"

class EffectEndOfLevel01 : public GameObject
{
public:
    explicit EffectEndOfLevel01(float lifetimeSeconds);
    ~EffectEndOfLevel01() override = default;

    void EnqueueDraw(RenderQueue& queue) const override {}
    void Update(double deltaSeconds) override { m_remainingTime -= deltaSeconds; }
    bool ShouldDestroy() const override { return m_remainingTime <= 0.0; }
    bool CanGameProgress() const override { return false; }

private:
    double m_remainingTime;
};
