/*
 * Sends the tracks a slower speed at each start and 1.0 when the last live slow goes. Among
 * overlapping slows the newest start's modifier stands: after 0.5 and then 0.3, the end of either
 * one sends nothing, and the end of the other restores 1.0.
 */
#include "game/powerups/PowerupEffectSlow.h"

#include "core/EventSystem.h"
#include "game/powerups/PowerupEffectEvents.h"

namespace
{
int s_numSlowEffectsActive = 0;
}

PowerupEffectSlow::PowerupEffectSlow(float duration, float speedModifier)
    : PowerupEffect("Slow", duration), m_timeLeft(duration), m_speedModifier(speedModifier)
{
    PowerupEffectEvents::FireWith("SetTrackSpeedModifier", "SpeedModifier", m_speedModifier);
    ++s_numSlowEffectsActive;
    theEventSystem->Register("OnAllTrainsOffStart", EventSlot(this, &PowerupEffectSlow::OnAllTrainsOffStartOfTrack));
    // Announced whatever the time, so the display renews its record even for
    // a slow that ends at once.
    TimeChange("Slow", static_cast<float>(m_timeLeft));
    PowerupEffectEvents::PlayEffectAtGameplayCentre("Slow_center");
}

PowerupEffectSlow::~PowerupEffectSlow()
{
    if (--s_numSlowEffectsActive == 0)
        PowerupEffectEvents::FireWithUnlessMemoryRunsOut("SetTrackSpeedModifier", "SpeedModifier", 1.0f);
}

void PowerupEffectSlow::OnAllTrainsOffStartOfTrack(const NamedParams&)
{
    // Ends the effect at the next ShouldDestroy check, whatever time was left.
    m_timeLeft = 0.0;
    TimeChange("Slow", 0.0f);
}
