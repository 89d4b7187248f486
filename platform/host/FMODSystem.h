#pragma once
#include "platform/host/FMODKit.h"

class HostSoundEngine;

namespace FMOD {

// The kit's system: drivers, start-up, groups, sounds and playing. Made by
// FMOD_System_Create, freed by release (with every sound and group left).
class System
{
public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    FMOD_RESULT getVersion(unsigned int* version);
    // 1 when SDL has an audio output device, else 0 (with FMOD_ERR_NO_DRIVER).
    FMOD_RESULT getNumDrivers(int* count);
    // Driver 0 only; the frequency range pointers may be null.
    FMOD_RESULT getDriverCaps(int driver, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                              FMOD_SPEAKERMODE* speakerMode);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakerMode);
    // Frames per device buffer and the buffers the device holds: the mix is
    // heard without a break as long as the device's thread is never kept
    // from running for longer than all of them last. Before init only.
    FMOD_RESULT setDSPBufferSize(unsigned int bufferFrames, int bufferCount);
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData);
    // Once a frame: forgets finished channels and, in virtual time, mixes one
    // video frame of samples.
    FMOD_RESULT update();
    FMOD_RESULT release();

    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
    FMOD_RESULT createSound(const char* fileName, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    // channelIndex FMOD_CHANNEL_FREE takes a free channel, or steals the one
    // that started longest ago. The channel plays in the master group.
    FMOD_RESULT playSound(int channelIndex, Sound* sound, bool paused, Channel** channel);

    HostSoundEngine& GetEngine() { return *m_engine; }

private:
    friend class ::HostSoundEngine;
    System();
    ~System();

    HostSoundEngine* m_engine;
};

} // namespace FMOD
