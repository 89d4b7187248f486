/*
 * Holds four floats, zero unless given, with exact member-by-member comparison and no arithmetic
 * of its own.
 */
#pragma once

// One of the few four-component values.
class Vector4
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue) : x(xValue), y(yValue), z(zValue), w(wValue) {}

    bool operator==(const Vector4&) const = default;
};
