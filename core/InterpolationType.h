#pragma once
#include <cstdint>
#include <string>

// How a start and an end value are mixed; only linear mixing exists.
enum InterpolationType : int32_t
{
    INTERPOLATION_TYPE_LINEAR = 0,
};

// "Linear" for INTERPOLATION_TYPE_LINEAR; any other value is a programming error.
std::string GetNameForInterpolationType(InterpolationType type);
