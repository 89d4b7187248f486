#pragma once
#include "core/Vector2.h"

// An axis-aligned box. Minimum <= maximum on both axes is expected, not enforced.
class AABB2
{
public:
    Vector2 mins;
    Vector2 maxs;

    constexpr AABB2() = default;
    constexpr AABB2(const Vector2& minimum, const Vector2& maximum) : mins(minimum), maxs(maximum) {}
    constexpr AABB2(float minX, float minY, float maxX, float maxY) : mins(minX, minY), maxs(maxX, maxY) {}

    bool operator==(const AABB2&) const = default;

    Vector2 CalcSize() const { return Vector2(maxs.x - mins.x, maxs.y - mins.y); }
    Vector2 CalcCenter() const { return Vector2(0.5f * (mins.x + maxs.x), 0.5f * (mins.y + maxs.y)); }
    // Points on the edges are inside.
    bool IsPointInsideBounds(const Vector2& point) const
    {
        return mins.x <= point.x && point.x <= maxs.x && mins.y <= point.y && point.y <= maxs.y;
    }
    // u and v are not clamped.
    Vector2 CalcPointAtUV(float u, float v) const
    {
        return Vector2(mins.x + u * (maxs.x - mins.x), mins.y + v * (maxs.y - mins.y));
    }
};
