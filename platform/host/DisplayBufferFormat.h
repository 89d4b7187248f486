#pragma once
#include "core/Rgba.h"

#include <cstddef>
#include <cstdint>

// The pixel layout of the display (external) frame buffers, the buffers the
// video interface shows: as on the console, two bytes a pixel, pairs of
// pixels sharing their colour as Y0 U Y1 V (YUY2), full-range BT.601. Rows
// are GetRowBytes(fbWidth) long. GX's copy to the display buffer writes this
// layout; the window and the frame dump read it.
class DisplayBufferFormat
{
public:
    static constexpr unsigned int BYTES_PER_PIXEL = 2;

    // Rows are padded to a multiple of 16 pixels.
    static unsigned int GetPaddedWidth(unsigned int fbWidth) { return (fbWidth + 15u) & ~15u; }
    static unsigned int GetRowBytes(unsigned int fbWidth) { return GetPaddedWidth(fbWidth) * BYTES_PER_PIXEL; }

    // Writes one pixel pair (four bytes); alpha is ignored.
    static void PackPixelPair(const Rgba& left, const Rgba& right, uint8_t* out);
    // Writes `width` pixels held as 32-bit values of bytes R, G, B and one
    // ignored, as pairs; an odd last pixel pairs with itself.
    static void PackRow(const uint32_t* pixels, unsigned int width, uint8_t* out);
    // Reads `width` pixels of one row into opaque RGB triples (3 * width bytes).
    static void UnpackRowToRgb(const uint8_t* row, unsigned int width, uint8_t* rgbOut);
    // Fills a buffer of `byteCount` bytes with black.
    static void FillBlack(uint8_t* buffer, size_t byteCount);
};
