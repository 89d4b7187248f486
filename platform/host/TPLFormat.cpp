/*
 * Holds the one table of known texel formats, searched by stored value or by name, and works out
 * level sizes from its block dimensions.
 */
#include "platform/host/TPLFormat.h"

#include <strings.h>

namespace
{
const TPLFormatInfo s_formats[] = {
    {TPL_FORMAT_I4, "I4", 8, 8, 4, false},
    {TPL_FORMAT_I8, "I8", 8, 4, 8, true},
    {TPL_FORMAT_IA4, "IA4", 8, 4, 8, false},
    {TPL_FORMAT_IA8, "IA8", 4, 4, 16, true},
    {TPL_FORMAT_RGB565, "RGB565", 4, 4, 16, true},
    {TPL_FORMAT_RGB5A3, "RGB5A3", 4, 4, 16, true},
    {TPL_FORMAT_RGBA8, "RGBA8", 4, 4, 32, true},
    {TPL_FORMAT_CMPR, "CMPR", 8, 8, 4, true},
};
}

const TPLFormatInfo* FindTPLFormatInfo(uint32_t format)
{
    for (const TPLFormatInfo& info : s_formats)
        if (info.format == format)
            return &info;
    return nullptr;
}

// The name must not be null, since it goes straight to strcasecmp.
const TPLFormatInfo* FindTPLFormatInfo(const char* name)
{
    for (const TPLFormatInfo& info : s_formats)
        if (strcasecmp(info.name, name) == 0)
            return &info;
    return nullptr;
}

// A 10x3 CMPR level pads to 16x8 texels, so it takes 128 x 4 / 8 = 64 bytes. A zero side gives 0.
size_t GetTPLLevelByteSize(const TPLFormatInfo& info, uint32_t width, uint32_t height)
{
    const size_t paddedWidth = (size_t(width) + info.blockWidth - 1) / info.blockWidth * info.blockWidth;
    const size_t paddedHeight = (size_t(height) + info.blockHeight - 1) / info.blockHeight * info.blockHeight;
    return paddedWidth * paddedHeight * info.bitsPerTexel / 8;
}
