/*
 * Sends the shooter a speed modifier at each start, and 1.0 when the count of live instances
 * returns to zero.
 */
#include "game/powerups/PowerupEffectSpeedShot.h"

#include "game/powerups/PowerupEffectEvents.h"

namespace
{
int s_numSpeedShotsEffectsActive = 0;
}

PowerupEffectSpeedShot::PowerupEffectSpeedShot(float duration, float speedModifier)
    : PowerupEffect("SpeedShot", duration), m_timeLeft(duration), m_speedModifier(speedModifier)
{
    PowerupEffectEvents::FireWith("SetShooterSpeedModifier", "SpeedModifier", m_speedModifier);
    // Raised after the event: if sending throws, no destructor would lower the count.
    ++s_numSpeedShotsEffectsActive;
}

PowerupEffectSpeedShot::~PowerupEffectSpeedShot()
{
    if (--s_numSpeedShotsEffectsActive == 0)
        PowerupEffectEvents::FireWithUnlessMemoryRunsOut("SetShooterSpeedModifier", "SpeedModifier", 1.0f);
}
