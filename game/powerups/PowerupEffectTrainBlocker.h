#pragma once
// The books of the train-blocker power-up: the track blockers on the track
// must destroy a number of balls, blink faster as the end nears, and stop
// when the count reaches zero. It counts balls, not time, and never shows on
// the HUD. One set of blockers is in force at a time, and the trains, the
// scene and the power-up registry ask about it without holding an effect,
// so the state is class-wide. A second catch while blockers run refills the
// count; its own effect object then stands down at the scene's next pass.
//
// The state is touched on the main thread during play and, when a level is
// replaced, on the loading thread that destroys the old scene; never both
// at once, so it takes no lock.
#include "game/powerups/PowerupEffect.h"

class NamedParams;

class PowerupEffectTrainBlocker : public PowerupEffect
{
public:
    explicit PowerupEffectTrainBlocker(int numBalls);
    ~PowerupEffectTrainBlocker() override;

    void EnqueueDraw(RenderQueue& queue) const override {}
    void Update(double deltaSeconds) override {}
    bool ShouldDestroy() const override { return m_shouldDestroy; }

    void OnTrainBlockerDestroyedBall(const NamedParams& params);

    // True only while no blockers are in force; it then records that they are.
    static bool GetPermissionToCreateTrackBlocker();
    static bool IsTrackBlocked();
    // False while blockers are in force and no ball has been destroyed since
    // the count was last set.
    static bool ShouldAllowNewPowerupSpawn();

private:
    bool m_shouldDestroy = false;
};
