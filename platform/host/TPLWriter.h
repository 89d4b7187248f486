#pragma once
#include "platform/host/TPLFormat.h"

#include <cstdint>
#include <string>

// Writes a texture file holding one texture of one level, clamped and
// linearly filtered, in the layout TPLFile reads. Used by the image tool
// that makes the game's textures.
class TPLWriter
{
public:
    static constexpr uint32_t DATA_ALIGNMENT = 32;

    // rgba: width x height x 4 bytes, rows top first; width and height not 0.
    static std::string Write(const TPLFormatInfo& info, const uint8_t* rgba, uint16_t width, uint16_t height);
};
