#pragma once
#include <cstdint>
#include <iosfwd>

// A colour of four 8-bit channels, stored red, green, blue, alpha.
class Rgba
{
public:
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Rgba() = default;
    constexpr Rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha)
    {
    }

    bool operator==(const Rgba&) const = default;

    // Modulation: each channel (this * other) / 255 in integers.
    Rgba operator*(const Rgba& other) const;
    // Per channel this + t * (other - this), truncated toward zero and wrapped
    // into 8 bits: neither t nor the result is clamped (0 to 200 at 1.5 gives 44).
    Rgba Lerp(const Rgba& other, float t) const;

    // Reads three or four integers, optionally in parentheses and separated by
    // commas; SyntaxErrorException on malformed text, keeping the old value.
    Rgba& SetFromStream(std::istringstream& stream);

    static const Rgba WHITE;
    static const Rgba BLACK;
    static const Rgba RED;
    static const Rgba GREEN;
    static const Rgba BLUE;
    static const Rgba YELLOW;
    static const Rgba PURPLE;
    static const Rgba CYAN;
    static const Rgba ORANGE;
    static const Rgba GOLD;
    static const Rgba GREY;
    static const Rgba DARKRED;
    static const Rgba DARKGREEN;
    static const Rgba DARKBLUE;
    static const Rgba DARKYELLOW;
    static const Rgba DARKPURPLE;
    static const Rgba DARKCYAN;
    static const Rgba DARKORANGE;
    static const Rgba DARKGREY;
    static const Rgba LIGHTRED;
    static const Rgba LIGHTGREEN;
    static const Rgba LIGHTBLUE;
    static const Rgba LIGHTYELLOW;
    static const Rgba LIGHTPURPLE;
    static const Rgba LIGHTCYAN;
    static const Rgba LIGHTORANGE;
    static const Rgba LIGHTGREY;
};

std::istringstream& operator>>(std::istringstream& stream, Rgba& colour);
std::ostream& operator<<(std::ostream& stream, const Rgba& colour);
