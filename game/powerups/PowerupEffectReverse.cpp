/*
 * Switches the tracks to reverse at each start and back once the count of live instances falls to
 * zero. Time runs down in Update, or is cut short when the trains are off the start.
 */
#include "game/powerups/PowerupEffectReverse.h"

#include "core/EventSystem.h"
#include "game/powerups/PowerupEffectEvents.h"

namespace
{
int s_numReverseEffectsActive = 0;
}

PowerupEffectReverse::PowerupEffectReverse(float duration) : PowerupEffect("Reverse", duration), m_timeLeft(duration)
{
    PowerupEffectEvents::FireWith("SetTrackReverse", "Reverse", true);
    ++s_numReverseEffectsActive;
    theEventSystem->Register("OnAllTrainsOffStart", EventSlot(this, &PowerupEffectReverse::OnAllTrainsOffStartOfTrack));
    PowerupEffectEvents::PlayEffectAtGameplayCentre("Reverse_center");
}

PowerupEffectReverse::~PowerupEffectReverse()
{
    if (--s_numReverseEffectsActive == 0)
        PowerupEffectEvents::FireWithUnlessMemoryRunsOut("SetTrackReverse", "Reverse", false);
}

void PowerupEffectReverse::OnAllTrainsOffStartOfTrack(const NamedParams&)
{
    // ShouldDestroy is true from here on, however many seconds were left.
    m_timeLeft = 0.0;
    TimeChange("Reverse", 0.0f);
}
