#pragma once
#include <cstdint>

// A colour of four 8-bit channels.
struct Rgba
{
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Rgba() = default;
    constexpr Rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Rgba&) const = default;

    static const Rgba WHITE;
    static const Rgba BLACK;
    static const Rgba RED;
    static const Rgba GREEN;
    static const Rgba BLUE;
    static const Rgba YELLOW;
    static const Rgba LIGHTGREY;
};
