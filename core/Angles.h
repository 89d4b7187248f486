#pragma once

// Degrees to radians in single precision, the factor every data file's angles
// are turned by.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
