#pragma once
// The two volume settings in a profile, version 1: an 8-byte big-endian
// payload of two single-precision floats, the sound-effects volume and then
// the music setting (the held one while music is disabled).
//
// Initialize sets the defaults "DefaultSoundEffectsVolume" and
// "DefaultMusicVolume" and Read the stored values, both through the sound
// subsystem's setters, so each announces its volumes. Write writes nothing
// without a kit system. A save file is outside data: Read applies only a
// payload of exactly 8 bytes holding finite numbers (never clamped) and
// otherwise leaves the volumes as they are. The payload's size is the one
// the profile file's record gives in the four bytes just before it.
#include "profiles/ProfileChunk.h"

class SoundSystem2DProfileChunk : public ProfileChunk
{
public:
    static constexpr unsigned int VERSION = 1;
    static constexpr unsigned int PAYLOAD_SIZE = 8;

    void Initialize(SubsystemImplementation& implementation) override;
    void Read(SubsystemImplementation& implementation, QuilFileBinary& file) override;
    void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const override;
    unsigned int GetVersionNumber() const override { return VERSION; }
};
