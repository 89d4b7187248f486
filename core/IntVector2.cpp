/*
 * Scales and blends integer vectors by way of float arithmetic, cutting the results back to int.
 */
#include "core/IntVector2.h"

constinit const IntVector2 IntVector2::ZERO(0, 0);
constinit const IntVector2 IntVector2::ONE(1, 1);

IntVector2 IntVector2::operator*(float factor) const
{
    return IntVector2(static_cast<int>(static_cast<float>(x) * factor),
                      static_cast<int>(static_cast<float>(y) * factor));
}

IntVector2 IntVector2::Lerp(const IntVector2& other, float t) const
{
    // From x = 10 toward 5 at t = 0.5, the step -2.5 is cut to -2, giving 8.
    const float stepX = t * static_cast<float>(other.x - x);
    const float stepY = t * static_cast<float>(other.y - y);
    return IntVector2(x + static_cast<int>(stepX), y + static_cast<int>(stepY));
}
