#pragma once
// The render window's settings in a profile, version 2: a 25-byte
// big-endian payload of width, height, full-screen byte, safe-region mode,
// the widescreen and standard aspect ratios and the safe-region zoom.
//
// Write takes the size and full-screen flag from the window itself. Read
// stores the four game variables unless the command line set them, and the
// mode and ratios into the window. A save file is outside data: a zoom that
// is not a number, a mode the window does not know or an aspect ratio
// outside [MINIMUM_ASPECT_RATIO, MAXIMUM_ASPECT_RATIO] falls back to its
// default (a zoom outside [0, 1] is clamped), and a payload cut short
// changes nothing; each is logged as a warning naming the file.
#include "profiles/ProfileChunk.h"

class GameRenderWindowProfileChunk : public ProfileChunk
{
public:
    static constexpr unsigned int VERSION = 2;
    static constexpr unsigned int PAYLOAD_SIZE = 25;
    static constexpr float MINIMUM_ASPECT_RATIO = 0.5f;
    static constexpr float MAXIMUM_ASPECT_RATIO = 4.0f;

    void Initialize(SubsystemImplementation& implementation) override {}
    void Read(SubsystemImplementation& implementation, QuilFileBinary& file) override;
    void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const override;
    unsigned int GetVersionNumber() const override { return VERSION; }
};
