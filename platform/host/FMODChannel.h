#pragma once
#include "platform/host/FMODKit.h"

namespace FMOD {

// A handle on one playing instance. Handles are addresses the kit hands out
// (a channel's number and its generation), never objects of their own:
// calls on a handle whose instance has ended fail with FMOD_ERR_BAD_HANDLE.
class Channel
{
public:
    Channel() = delete;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    FMOD_RESULT stop();
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);
    // In Hz; the sound's own frequency plays it at its recorded speed.
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    // False, with FMOD_ERR_BAD_HANDLE, once the instance has ended.
    FMOD_RESULT isPlaying(bool* playing);
};

} // namespace FMOD
