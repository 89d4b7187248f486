/*
 * Passes calls on a channel handle to the current sound engine, handing over this purely as a key:
 * no method here reads through it. Volume, frequency and pause share one path, a float property
 * moved by SetProperty and GetProperty, while stopping, grouping and the playing query have engine
 * calls of their own. The engine is looked up on each call, so nothing here keeps a pointer to it.
 */
#include "platform/host/FMODChannel.h"

#include "platform/host/HostSoundEngine.h"

namespace FMOD {

namespace
{
using KitChannelProperty = HostSoundEngine::ChannelProperty;

// Handles outlive their system; without one every call fails.
HostSoundEngine* ChannelEngine() { return HostSoundEngine::GetCurrent(); }

FMOD_RESULT SetProperty(const Channel* channel, KitChannelProperty property, float value)
{
    return ChannelEngine() ? ChannelEngine()->SetChannelProperty(channel, property, value) : FMOD_ERR_BAD_HANDLE;
}

FMOD_RESULT GetProperty(const Channel* channel, KitChannelProperty property, float* value)
{
    // Tested before the engine, so a null pointer gives FMOD_ERR_BAD_PARAMETER even when no engine
    // exists.
    if (!value)
        return FMOD_ERR_BAD_PARAMETER;
    return ChannelEngine() ? ChannelEngine()->GetChannelProperty(channel, property, value) : FMOD_ERR_BAD_HANDLE;
}
}

FMOD_RESULT Channel::stop() { return ChannelEngine() ? ChannelEngine()->StopChannel(this) : FMOD_ERR_BAD_HANDLE; }

FMOD_RESULT Channel::setVolume(float volume) { return SetProperty(this, KitChannelProperty::VOLUME, volume); }

FMOD_RESULT Channel::getVolume(float* volume) { return GetProperty(this, KitChannelProperty::VOLUME, volume); }

FMOD_RESULT Channel::setPaused(bool paused) { return SetProperty(this, KitChannelProperty::PAUSED, paused ? 1.0f : 0.0f); }

FMOD_RESULT Channel::getPaused(bool* paused)
{
    // The engine fills a local float, and *paused is written only on success: 1.0 reads back as
    // true, 0.0 as false.
    float value = 0.0f;
    const FMOD_RESULT result = GetProperty(this, KitChannelProperty::PAUSED, &value);
    if (paused && result == FMOD_OK)
        *paused = value != 0.0f;
    return paused ? result : FMOD_ERR_BAD_PARAMETER;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    return ChannelEngine() ? ChannelEngine()->SetChannelGroup(this, group) : FMOD_ERR_BAD_HANDLE;
}

FMOD_RESULT Channel::setFrequency(float frequency) { return SetProperty(this, KitChannelProperty::FREQUENCY, frequency); }

FMOD_RESULT Channel::getFrequency(float* frequency) { return GetProperty(this, KitChannelProperty::FREQUENCY, frequency); }

FMOD_RESULT Channel::isPlaying(bool* playing)
{
    // The flag is cleared here too, so a caller that ignores the result sees a stopped channel.
    if (!ChannelEngine()) {
        if (playing)
            *playing = false;
        return FMOD_ERR_BAD_HANDLE;
    }
    return ChannelEngine()->IsChannelPlaying(this, playing);
}

} // namespace FMOD
