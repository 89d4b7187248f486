#pragma once
// Timed changes of a value from a start to an end (UI animations, fades, a
// jar's flight). The caller passes the progress t, normally 0 to 1; the
// shape bends it (see ParametricShape.h) and the type mixes start and end.
#include "core/InterpolationType.h"
#include "core/ParametricShape.h"

class Rgba;
class Vector2;

float InterpolateScalar(InterpolationType type, float start, float end, float t, const ParametricShape& shape);
Vector2 InterpolateVector2(InterpolationType type, const Vector2& start, const Vector2& end, float t,
                           const ParametricShape& shape);
Rgba InterpolateRgba(InterpolationType type, const Rgba& start, const Rgba& end, float t, const ParametricShape& shape);

// The plain mixes; t is not clamped.
Vector2 InterpolateVector2_Linear(const Vector2& start, const Vector2& end, float t);
// Channels wrap to their low eight bits: an overshooting shape can carry a
// channel past 255 (0 to 255 at 1.2 stores 50).
Rgba InterpolateRgba_Linear(const Rgba& start, const Rgba& end, float t);
