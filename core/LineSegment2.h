#pragma once
#include "core/Vector2.h"

// A segment held as its start and its extent; the end is start + extent.
class LineSegment2
{
public:
    Vector2 start;
    Vector2 extent;

    constexpr LineSegment2() = default;
    constexpr LineSegment2(const Vector2& startPoint, const Vector2& startToEnd) : start(startPoint), extent(startToEnd) {}

    bool operator==(const LineSegment2&) const = default;

    // t = 0 is the start, t = 1 the end; t is not clamped.
    Vector2 CalcPointForParametric(float t) const { return start + extent * t; }
};
