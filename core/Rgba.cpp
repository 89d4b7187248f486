/*
 * Gives colours their named constants, their channel arithmetic and their text form. The
 * arithmetic treats the four channels separately, alpha included, through two helpers: one for
 * modulation in integers, one for interpolation in floats. Reading goes through ParseBuffer, which
 * reports bad text by an exception, and writing puts out the four channels as decimal numbers.
 */
#include "core/Rgba.h"

#include "files/ParseBuffer.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>

// Constant-initialised, so static initialisers elsewhere (which log in these
// colours) always see them set.
constinit const Rgba Rgba::WHITE(255, 255, 255, 255);
constinit const Rgba Rgba::BLACK(0, 0, 0, 255);
constinit const Rgba Rgba::RED(255, 0, 0, 255);
constinit const Rgba Rgba::GREEN(0, 255, 0, 255);
constinit const Rgba Rgba::BLUE(0, 0, 255, 255);
constinit const Rgba Rgba::YELLOW(255, 255, 0, 255);
constinit const Rgba Rgba::PURPLE(255, 0, 255, 255);
constinit const Rgba Rgba::CYAN(0, 255, 255, 255);
constinit const Rgba Rgba::ORANGE(255, 128, 0, 255);
constinit const Rgba Rgba::GOLD(255, 180, 0, 255);
constinit const Rgba Rgba::GREY(128, 128, 128, 255);
// The dark shades have half their namesake's channels, rounded up: 255 becomes 128, and ORANGE's
// 128 becomes 64.
constinit const Rgba Rgba::DARKRED(128, 0, 0, 255);
constinit const Rgba Rgba::DARKGREEN(0, 128, 0, 255);
constinit const Rgba Rgba::DARKBLUE(0, 0, 128, 255);
constinit const Rgba Rgba::DARKYELLOW(128, 128, 0, 255);
constinit const Rgba Rgba::DARKPURPLE(128, 0, 128, 255);
constinit const Rgba Rgba::DARKCYAN(0, 128, 128, 255);
constinit const Rgba Rgba::DARKORANGE(128, 64, 0, 255);
constinit const Rgba Rgba::DARKGREY(64, 64, 64, 255);
constinit const Rgba Rgba::LIGHTRED(255, 80, 80, 255);
constinit const Rgba Rgba::LIGHTGREEN(80, 255, 80, 255);
constinit const Rgba Rgba::LIGHTBLUE(80, 80, 255, 255);
constinit const Rgba Rgba::LIGHTYELLOW(255, 255, 80, 255);
constinit const Rgba Rgba::LIGHTPURPLE(255, 80, 255, 255);
constinit const Rgba Rgba::LIGHTCYAN(80, 255, 255, 255);
constinit const Rgba Rgba::LIGHTORANGE(255, 160, 80, 255);
constinit const Rgba Rgba::LIGHTGREY(192, 192, 192, 255);

namespace
{
uint8_t Modulate(uint8_t first, uint8_t second)
{
    // Division truncates, so 128 times 128 gives 64; 255 leaves the other channel unchanged.
    const int product = first * second / 255;
    return static_cast<uint8_t>(product > 255 ? 255 : product);
}

// A float outside an 8-bit channel's range must not go straight into it (that
// is undefined): truncate to int first, then keep the low eight bits.
uint8_t LerpChannel(uint8_t from, uint8_t to, float t)
{
    const float value = static_cast<float>(from) + t * static_cast<float>(to - from);
    // Written as a negated less-than so that NaN, which fails the comparison, also gives 0 and
    // never reaches the cast to int.
    if (!(std::fabs(value) < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    // Going through unsigned makes negative results wrap too: 100 to 0 at 1.5 is -50, which
    // becomes 206.
    return static_cast<uint8_t>(static_cast<unsigned>(static_cast<int>(value)) & 0xFFu);
}
}

Rgba Rgba::operator*(const Rgba& other) const
{
    return Rgba(Modulate(r, other.r), Modulate(g, other.g), Modulate(b, other.b), Modulate(a, other.a));
}

Rgba Rgba::Lerp(const Rgba& other, float t) const
{
    return Rgba(LerpChannel(r, other.r, t), LerpChannel(g, other.g, t), LerpChannel(b, other.b, t),
                LerpChannel(a, other.a, t));
}

Rgba& Rgba::SetFromStream(std::istringstream& stream)
{
    ParseBuffer buffer(stream, "SetFromStream()", ParseBuffer::REPORT_EXCEPTION);
    *this = buffer.ParseRgbaBytes();
    return *this;
}

std::istringstream& operator>>(std::istringstream& stream, Rgba& colour)
{
    colour.SetFromStream(stream);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Rgba& colour)
{
    // The casts matter: a stream prints uint8_t as a character, not a number. RED comes out as (
    // 255, 0, 0, 255 ).
    return stream << "( " << static_cast<int>(colour.r) << ", " << static_cast<int>(colour.g) << ", "
                  << static_cast<int>(colour.b) << ", " << static_cast<int>(colour.a) << " )";
}
