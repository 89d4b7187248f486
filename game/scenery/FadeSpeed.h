#pragma once
// The speed of an alpha fade, shared by the scenery's fading objects.
#include <limits>

// Alpha fraction per second; a fade of no time (or less) is done in one step.
inline double FadeSpeedFor(float fadeSeconds)
{
    return fadeSeconds > 0.0f ? 1.0 / fadeSeconds : std::numeric_limits<double>::infinity();
}

// An infinite speed jumps to the end of the fade: times a step of zero it
// would be no number at all.
inline bool IsInstantFade(double speed)
{
    return speed == std::numeric_limits<double>::infinity();
}
