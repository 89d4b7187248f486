/*
 * Holds three floats, with scaling and addition that return new values.
 */
#pragma once

// One of the few three-component values.
class Vector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Vector3 ZERO;
    static const Vector3 ONE;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    // Exact comparison: 0.0f equals -0.0f, and a vector holding NaN differs even from itself.
    bool operator==(const Vector3&) const = default;

    Vector3 operator*(float factor) const { return Vector3(x * factor, y * factor, z * factor); }
    Vector3 operator+(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
};
