#pragma once
#include "platform/host/TPLFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes texture files of one level per texture, clamped and linearly
// filtered, in the layout TPLFile reads. Used by the tools that make the
// game's textures.
class TPLWriter
{
public:
    static constexpr uint32_t DATA_ALIGNMENT = 32;

    // rgba: width x height x 4 bytes, rows top first; width and height not 0.
    struct Picture
    {
        const uint8_t* rgba;
        uint16_t width;
        uint16_t height;
    };

    static std::string Write(const TPLFormatInfo& info, const uint8_t* rgba, uint16_t width, uint16_t height);
    // One file holding the pictures in order, all in one format.
    static std::string Write(const TPLFormatInfo& info, const std::vector<Picture>& pictures);

    // Moves the alpha of RGBA pixels into a grey picture of its own (alpha
    // in every channel, opaque) and leaves the pixels opaque: the renderer
    // takes a texture's alpha from its "_alpha" companion.
    static std::vector<uint8_t> SplitAlpha(std::vector<uint8_t>& rgba);
};
