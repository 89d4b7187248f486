/*
 * Mixes a start and an end value of a scalar, a vector or a colour. Each typed function takes its
 * own copy of the progress, lets the shape rewrite it, checks the type and then mixes linearly.
 * The scalar is computed here, while vectors and colours go on to the Lerp of their own class
 * through the plain linear functions, which callers may also use directly when no shaping is
 * wanted.
 */
#include "core/Interpolate.h"

#include "core/AssertionFailure.h"
#include "core/Rgba.h"
#include "core/Vector2.h"

// Each function shapes t before it looks at the type, so a failure report
// shows the shaped t.

float InterpolateScalar(InterpolationType type, float start, float end, float t, const ParametricShape& shape)
{
    ProcessParametrics(shape, t);
    // The type takes part only in this check; the mixing below is linear whatever it holds.
    QUIL_ASSERT(type == INTERPOLATION_TYPE_LINEAR, "Interpolate",
                "InterpolateScalar: unrecognized interpolation type %d; range was (%g,%g), t=%g",
                static_cast<int>(type), start, end, t);
    const float range = end - start;
    // From 10 to 20, a shaped t of 1.2 gives an offset of 12 and a result of 22, beyond the end.
    const float offset = range * t;
    return start + offset;
}

Vector2 InterpolateVector2(InterpolationType type, const Vector2& start, const Vector2& end, float t,
                           const ParametricShape& shape)
{
    ProcessParametrics(shape, t);
    QUIL_ASSERT(type == INTERPOLATION_TYPE_LINEAR, "Interpolate",
                "InterpolateVector2: unrecognized interpolation type %d; range was (%g,%g)->(%g,%g)",
                static_cast<int>(type), start.x, start.y, end.x, end.y);
    return InterpolateVector2_Linear(start, end, t);
}

Rgba InterpolateRgba(InterpolationType type, const Rgba& start, const Rgba& end, float t, const ParametricShape& shape)
{
    ProcessParametrics(shape, t);
    QUIL_ASSERT(type == INTERPOLATION_TYPE_LINEAR, "Interpolate",
                "InterpolateRgba: unrecognized interpolation type %d; value at t=0 was (%d,%d,%d,%d)",
                static_cast<int>(type), start.r, start.g, start.b, start.a);
    return InterpolateRgba_Linear(start, end, t);
}

Vector2 InterpolateVector2_Linear(const Vector2& start, const Vector2& end, float t)
{
    return start.Lerp(end, t);
}

Rgba InterpolateRgba_Linear(const Rgba& start, const Rgba& end, float t)
{
    return start.Lerp(end, t);
}
