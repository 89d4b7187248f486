/*
 * Holds the tracks at a speed modifier of 0.0 from its start, and sends 1.0 when the last live
 * stop goes. The time left decides when that is, unless the trains clear the start first.
 */
#include "game/powerups/PowerupEffectStop.h"

#include "core/EventSystem.h"
#include "game/powerups/PowerupEffectEvents.h"

namespace
{
int s_numStopEffectsActive = 0;
}

PowerupEffectStop::PowerupEffectStop(float duration) : PowerupEffect("Stop", duration), m_timeLeft(duration)
{
    PowerupEffectEvents::FireWith("SetTrackSpeedModifier", "SpeedModifier", 0.0f);
    ++s_numStopEffectsActive;
    theEventSystem->Register("OnAllTrainsOffStart", EventSlot(this, &PowerupEffectStop::OnAllTrainsOffStartOfTrack));
    PowerupEffectEvents::PlayEffectAtGameplayCentre("Stop_center");
}

PowerupEffectStop::~PowerupEffectStop()
{
    // With two stops alive, the first to go only lowers the count to 1.
    if (--s_numStopEffectsActive == 0)
        PowerupEffectEvents::FireWithUnlessMemoryRunsOut("SetTrackSpeedModifier", "SpeedModifier", 1.0f);
}

void PowerupEffectStop::OnAllTrainsOffStartOfTrack(const NamedParams&)
{
    m_timeLeft = 0.0;
    TimeChange("Stop", 0.0f);
}
