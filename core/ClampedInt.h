#pragma once
// Counts, durations, sizes and indices that data files give as numbers are
// read as floats; a float past the int's range (or no number at all) does
// not fit an int, and converting it anyway is undefined. Where such a value
// becomes an int it is taken into the range first: past the top it counts
// as the largest int of its sign, no number as 0; any other value loses its
// fraction as a plain conversion would.
#include <cmath>
#include <limits>

inline int ClampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
