/*
 * Lets overlapping instances share one net through a file-wide count of those alive. The sound and
 * the shooter's setting change only when that count goes from 0 to 1 or back to 0.
 */
#include "game/powerups/PowerupEffectNet.h"

#include "game/powerups/PowerupEffectEvents.h"
#include "sound/SoundSystem2D.h"

#include <string>

namespace
{
int s_numNetEffectsActive = 0;

// Made once: the destructor stops the hum without needing memory.
const std::string NET_SOUND = "NetPowerupActive";
}

PowerupEffectNet::PowerupEffectNet(float duration) : PowerupEffect("Net", duration), m_timeLeft(duration)
{
    if (++s_numNetEffectsActive != 1)
        return;
    theSoundSystem2D->Play(NET_SOUND);
    PowerupEffectEvents::FireWith("SetShooterNetEffect", "Enabled", true);
}

PowerupEffectNet::~PowerupEffectNet()
{
    // Of two overlapping nets, the first to go leaves 1 and returns here.
    if (--s_numNetEffectsActive != 0)
        return;
    theSoundSystem2D->Stop(NET_SOUND);
    PowerupEffectEvents::FireWithUnlessMemoryRunsOut("SetShooterNetEffect", "Enabled", false);
}
