/*
 * Passes calls on a sound to the current engine, looked up each time; without one they return
 * FMOD_ERR_BAD_HANDLE. Only the fixed defaults are answered here.
 */
#include "platform/host/FMODSound.h"

#include "platform/host/HostSoundEngine.h"

namespace FMOD {

namespace
{
HostSoundEngine* SoundEngine() { return HostSoundEngine::GetCurrent(); }
}

FMOD_RESULT Sound::release() { return SoundEngine() ? SoundEngine()->ReleaseSound(this) : FMOD_ERR_BAD_HANDLE; }

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    // These three are written before the engine is asked, so they are set even when the call
    // fails; only the frequency depends on the sound.
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = 128;
    return SoundEngine() ? SoundEngine()->GetSoundDefaults(this, frequency) : FMOD_ERR_BAD_HANDLE;
}

FMOD_RESULT Sound::getNumSubSounds(int* count)
{
    return SoundEngine() ? SoundEngine()->GetNumSubSounds(this, count) : FMOD_ERR_BAD_HANDLE;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** subsound)
{
    return SoundEngine() ? SoundEngine()->GetSubSound(this, index, subsound) : FMOD_ERR_BAD_HANDLE;
}

FMOD_RESULT Sound::getLength(unsigned int* frames)
{
    return SoundEngine() ? SoundEngine()->GetSoundLength(this, frames) : FMOD_ERR_BAD_HANDLE;
}

} // namespace FMOD
