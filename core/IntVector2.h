#pragma once

// A pixel position or size.
class IntVector2
{
public:
    int x = 0;
    int y = 0;

    static const IntVector2 ZERO;
    static const IntVector2 ONE;

    constexpr IntVector2() = default;
    constexpr IntVector2(int xValue, int yValue) : x(xValue), y(yValue) {}

    bool operator==(const IntVector2&) const = default;

    IntVector2 operator+(const IntVector2& other) const { return IntVector2(x + other.x, y + other.y); }
    IntVector2 operator-(const IntVector2& other) const { return IntVector2(x - other.x, y - other.y); }
    // Each product is truncated toward zero.
    IntVector2 operator*(float factor) const;
    // The step toward the other vector is truncated toward zero before it is added.
    IntVector2 Lerp(const IntVector2& other, float t) const;
};
