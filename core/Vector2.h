#pragma once
#include <iosfwd>

class IntVector2;

// A position, size or velocity in two dimensions.
class Vector2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    static const Vector2 ZERO;
    static const Vector2 ONE;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}
    explicit Vector2(const IntVector2& other);

    bool operator==(const Vector2&) const = default;

    void SetXY(float xValue, float yValue)
    {
        x = xValue;
        y = yValue;
    }

    Vector2 operator+(const Vector2& other) const { return Vector2(x + other.x, y + other.y); }
    Vector2 operator-(const Vector2& other) const { return Vector2(x - other.x, y - other.y); }
    Vector2 operator-() const { return Vector2(-x, -y); }
    Vector2 operator*(float factor) const { return Vector2(x * factor, y * factor); }
    // Dividing by exactly zero is not an error: it gives (0, 0).
    Vector2 operator/(float divisor) const;
    Vector2& operator/=(float divisor);

    // t is not clamped.
    Vector2 Lerp(const Vector2& other, float t) const;
    float CalcLength() const;
    // The uniform scale that fits this size inside the box; 0 for a size with a zero side.
    float CalcScaleRequiredToFitInsideBox(const Vector2& boxSize) const;

    // Reads "x y", "x, y" or "(x, y)"; SyntaxErrorException on malformed text,
    // in which case this vector keeps its previous value.
    Vector2& SetFromStream(std::istringstream& stream);
};

inline Vector2 operator*(float factor, const Vector2& vector)
{
    return vector * factor;
}

std::istringstream& operator>>(std::istringstream& stream, Vector2& vector);
std::ostream& operator<<(std::ostream& stream, const Vector2& vector);
