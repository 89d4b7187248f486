#include "platform/host/DisplayBufferFormat.h"

#include <algorithm>

namespace
{
// Fixed-point weights (x 2^16) of the full-range BT.601 conversion, so every
// machine turns the same picture into the same bytes.
constexpr int FIXED_ONE = 1 << 16;
constexpr int HALF = 1 << 15;

uint8_t ClampToByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

int Luma(const Rgba& c)
{
    return (19595 * c.r + 38470 * c.g + 7471 * c.b + HALF) >> 16;
}
}

void DisplayBufferFormat::PackPixelPair(const Rgba& left, const Rgba& right, uint8_t* out)
{
    // Chroma is taken from the pair's mean colour: the sums are halved by the
    // extra bit of the shift.
    const int r = left.r + right.r;
    const int g = left.g + right.g;
    const int b = left.b + right.b;
    const int u = (-11059 * r - 21709 * g + 32768 * b + (128 << 17) + FIXED_ONE) >> 17;
    const int v = (32768 * r - 27439 * g - 5329 * b + (128 << 17) + FIXED_ONE) >> 17;
    out[0] = ClampToByte(Luma(left));
    out[1] = ClampToByte(u);
    out[2] = ClampToByte(Luma(right));
    out[3] = ClampToByte(v);
}

void DisplayBufferFormat::UnpackRowToRgb(const uint8_t* row, unsigned int width, uint8_t* rgbOut)
{
    for (unsigned int x = 0; x < width; ++x) {
        const uint8_t* pair = row + (x / 2) * 4;
        const int y = pair[(x % 2) * 2] * FIXED_ONE + HALF;
        const int u = pair[1] - 128;
        const int v = pair[3] - 128;
        rgbOut[3 * x + 0] = ClampToByte((y + 91881 * v) >> 16);
        rgbOut[3 * x + 1] = ClampToByte((y - 22554 * u - 46802 * v) >> 16);
        rgbOut[3 * x + 2] = ClampToByte((y + 116130 * u) >> 16);
    }
}

void DisplayBufferFormat::FillBlack(uint8_t* buffer, size_t byteCount)
{
    static const uint8_t BLACK_PAIR[4] = {0, 128, 0, 128};
    for (size_t i = 0; i < byteCount; ++i)
        buffer[i] = BLACK_PAIR[i % 4];
}
