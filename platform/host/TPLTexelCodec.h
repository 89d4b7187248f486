#pragma once
#include "platform/host/TPLFormat.h"

#include <cstdint>
#include <vector>

// Converts one level of texels between a texture file's block layout and
// plain RGBA bytes (rows top first, four bytes per pixel). Intensity formats
// decode to the intensity in all three colour channels and, without their
// own alpha, in alpha too: an intensity texture used as an alpha texture
// delivers its value through any channel.
class TPLTexelCodec
{
public:
    // source holds GetTPLLevelByteSize bytes; rgba receives width x height x 4.
    static void Decode(const TPLFormatInfo& info, const uint8_t* source, uint32_t width, uint32_t height,
                       uint8_t* rgba);
    // The same into rows rowBytes apart.
    static void Decode(const TPLFormatInfo& info, const uint8_t* source, uint32_t width, uint32_t height,
                       uint8_t* rgba, size_t rowBytes);
    static std::vector<uint8_t> Encode(const TPLFormatInfo& info, const uint8_t* rgba, uint32_t width,
                                       uint32_t height);
};
