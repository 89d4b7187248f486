#pragma once
// An invisible companion of a won level in the timed and survival modes: it
// starts the particle effect "CloudStorm" from the bottom centre of the
// playing field, and in every update of its life it asks the scene to
// destroy every ball inside the playing field, so that balls rolling into
// view during the storm go too. It holds the end of the level back for its
// lifetime.
#include "game/tracks/GameObject.h"

class EffectSandstorm : public GameObject
{
public:
    explicit EffectSandstorm(float lifetimeSeconds);
    ~EffectSandstorm() override = default;

    void EnqueueDraw(RenderQueue& queue) const override {}
    // The update that ends the life still clears the field.
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_remainingTime <= 0.0; }
    bool CanGameProgress() const override { return false; }

private:
    double m_remainingTime;
};
