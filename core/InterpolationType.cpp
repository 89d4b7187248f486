/*
 * Turns an interpolation type into its name, reporting any value but linear as a failure.
 */
#include "core/InterpolationType.h"

#include "core/AssertionFailure.h"

std::string GetNameForInterpolationType(InterpolationType type)
{
    if (type != INTERPOLATION_TYPE_LINEAR)
        QUIL_FAIL("InterpolationType", "Unknown interpolation type %d", static_cast<int>(type));
    return "Linear";
}
