#pragma once
// Counts, durations and sizes that a data file writes as floats are used as
// whole numbers. A float past the range of the integer it becomes has no
// such integer, and converting it anyway is undefined; so, as with
// FiniteFloat, such a value is taken back into the range: truncated toward
// zero within it, past either end the integer's end on that side, and no
// number at all counts as nothing.
#include <cmath>
#include <limits>

template <class Int = int>
Int ClampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The top of a 64-bit type rounds up to the next power of two as a
    // double, so a value equal to it is already past the top.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= low)
        return std::numeric_limits<Int>::min();
    if (value >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}
