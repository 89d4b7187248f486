#include "game/powerups/PowerupEffectNet.h"

#include "game/powerups/PowerupEffectEvents.h"
#include "sound/SoundSystem2D.h"

namespace
{
int s_numNetEffectsActive = 0;

const char NET_SOUND[] = "NetPowerupActive";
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
    if (--s_numNetEffectsActive != 0)
        return;
    theSoundSystem2D->Stop(NET_SOUND);
    PowerupEffectEvents::FireWith("SetShooterNetEffect", "Enabled", false);
}
