#pragma once
// Speeds, distances and places on a track are floats that a data file can
// push to the top of the float's range, where one more product or sum is
// infinite and the next no number at all. Where such a value is kept it is
// taken back into the range: a value past the top counts as the largest
// float of its sign, and one that is no number as nothing.
#include <algorithm>
#include <cmath>
#include <limits>

inline float FiniteFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    constexpr double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -most, most));
}
