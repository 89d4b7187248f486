// Draws the console's pointer cursor of the default data, a crosshair, as a
// texture file:
//
//   cursormaker OUTPUT.tpl
//
// A white ring with four ticks pointing at its centre and a dot there, each
// outlined in black so it reads over light and dark pictures alike, on
// transparent. The centre is the middle of the picture, which
// "CustomCursors.txt" names as the pointer position (0.5, 0.5).
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int CROSSHAIR_SIZE = 32;
constexpr float RING_RADIUS = 10.0f;
constexpr float RING_HALF_WIDTH = 1.0f;
constexpr float TICK_INNER = 4.0f;
constexpr float TICK_OUTER = 14.0f;
constexpr float TICK_HALF_WIDTH = 0.5f;
constexpr float DOT_RADIUS = 1.0f;
constexpr float OUTLINE_WIDTH = 1.0f;

// How far the pixel centre lies outside the white ink; 0 or less is ink.
float DistanceOutsideInk(float x, float y)
{
    const float radius = std::sqrt(x * x + y * y);
    float distance = std::fabs(radius - RING_RADIUS) - RING_HALF_WIDTH;
    distance = std::fmin(distance, radius - DOT_RADIUS);
    const float along = std::fmax(std::fabs(x), std::fabs(y));
    const float across = std::fmin(std::fabs(x), std::fabs(y));
    if (along >= TICK_INNER && along <= TICK_OUTER)
        distance = std::fmin(distance, across - TICK_HALF_WIDTH);
    return distance;
}

std::vector<uint8_t> DrawCrosshair()
{
    std::vector<uint8_t> rgba;
    const float centre = CROSSHAIR_SIZE * 0.5f;
    for (int row = 0; row < CROSSHAIR_SIZE; ++row) {
        for (int column = 0; column < CROSSHAIR_SIZE; ++column) {
            const float distance = DistanceOutsideInk(column + 0.5f - centre, row + 0.5f - centre);
            if (distance <= 0.0f)
                rgba.insert(rgba.end(), {255, 255, 255, 255});
            else if (distance <= OUTLINE_WIDTH)
                rgba.insert(rgba.end(), {0, 0, 0, 192});
            else
                rgba.insert(rgba.end(), {0, 0, 0, 0});
        }
    }
    return rgba;
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cursormaker OUTPUT.tpl\n");
        return 2;
    }
    const std::vector<uint8_t> rgba = DrawCrosshair();
    const std::string file =
        TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), CROSSHAIR_SIZE, CROSSHAIR_SIZE);
    std::ofstream output(argv[1], std::ios::binary);
    output.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!output) {
        std::fprintf(stderr, "cursormaker: could not write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
