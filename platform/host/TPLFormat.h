#pragma once
#include <cstddef>
#include <cstdint>

// The texel formats of the console's texture files, with the values the
// files store. Texels are grouped in blocks of fixed size, stored block by
// block, left to right, top to bottom; every multi-byte value is big-endian.
enum TPLFormat : uint32_t
{
    TPL_FORMAT_I4 = 0,
    TPL_FORMAT_I8 = 1,
    TPL_FORMAT_IA4 = 2,
    TPL_FORMAT_IA8 = 3,
    TPL_FORMAT_RGB565 = 4,
    TPL_FORMAT_RGB5A3 = 5,
    TPL_FORMAT_RGBA8 = 6,
    TPL_FORMAT_CMPR = 14,
};

struct TPLFormatInfo
{
    TPLFormat format;
    const char* name;
    unsigned blockWidth;
    unsigned blockHeight;
    unsigned bitsPerTexel;
    bool writable;  // the image tool can produce it
};

// Null for a format this reader does not know (the palette formats among them).
const TPLFormatInfo* FindTPLFormatInfo(uint32_t format);
// Looked up by name, without regard to case ("rgba8", "cmpr", ...).
const TPLFormatInfo* FindTPLFormatInfo(const char* name);
// The bytes of one level: both sides padded to whole blocks.
size_t GetTPLLevelByteSize(const TPLFormatInfo& info, uint32_t width, uint32_t height);
