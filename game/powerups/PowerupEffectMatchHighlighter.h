#pragma once
// The match-highlighter power-up's effect: the trains highlight the balls
// the shooter's current ball would match while it runs. It restarts the
// highlighting through the shooter at its start and whenever a train asks,
// and passes the shooter's new ball on to the trains at most once per scene
// step, however many highlighters live (any one's update opens the next
// step). Overlapping instances share the highlighting; the last to go
// clears it.
#include "game/powerups/PowerupEffect.h"

class NamedParams;

class PowerupEffectMatchHighlighter : public PowerupEffect
{
public:
    explicit PowerupEffectMatchHighlighter(float duration);
    ~PowerupEffectMatchHighlighter() override;

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_timeLeft <= 0.0; }

    void OnPrimaryAmmoReplaced(const NamedParams& params);
    void OnRefreshMatchHighlighting(const NamedParams& params);

private:
    double m_timeLeft;
};
