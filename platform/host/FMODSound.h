#pragma once
#include "platform/host/FMODKit.h"

class HostSoundEngine;

namespace FMOD {

// A sound made by System::createSound: samples decoded into memory, or a
// stream decoded ahead while it plays. A stream plays on one channel at a
// time: playing it again takes it from its earlier channel. A chained Ogg
// file is a sound of subsounds, which cannot be played itself.
class Sound
{
public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Stops its channels and frees it (and its subsounds). Subsounds are
    // freed with their parent; release on one does nothing.
    FMOD_RESULT release();
    // Any pointer may be null. Volume 1, pan 0 and priority 128 always.
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT getNumSubSounds(int* count);
    FMOD_RESULT getSubSound(int index, Sound** subsound);
    // In sample frames at the sound's own frequency.
    FMOD_RESULT getLength(unsigned int* frames);

private:
    friend class ::HostSoundEngine;
    Sound() = default;
    ~Sound() = default;

    struct Data;
    Data* m_data = nullptr;
};

} // namespace FMOD
