/*
 * Does the arithmetic on float pairs that is kept out of line and converts them from and to text.
 * Extraction with >> runs through SetFromStream, which hands the parsing to a ParseBuffer.
 */
#include "core/Vector2.h"

#include "core/IntVector2.h"
#include "files/ParseBuffer.h"

#include <cmath>
#include <ostream>
#include <sstream>

// Initialised at compile time, so other static initialisers can read them in any order.
constinit const Vector2 Vector2::ZERO(0.0f, 0.0f);
constinit const Vector2 Vector2::ONE(1.0f, 1.0f);

Vector2::Vector2(const IntVector2& other)
    : x(static_cast<float>(other.x)), y(static_cast<float>(other.y))
{
}

Vector2 Vector2::operator/(float divisor) const
{
    if (divisor == 0.0f)
        return ZERO;
    const float inverse = 1.0f / divisor;
    return Vector2(x * inverse, y * inverse);
}

Vector2& Vector2::operator/=(float divisor)
{
    if (divisor == 0.0f) {
        SetXY(0.0f, 0.0f);
        return *this;
    }
    const float inverse = 1.0f / divisor;
    x *= inverse;
    y *= inverse;
    return *this;
}

Vector2 Vector2::Lerp(const Vector2& other, float t) const
{
    // At t = 0 this gives x exactly; at t = 1 rounding may miss other.x slightly.
    return Vector2(x + t * (other.x - x), y + t * (other.y - y));
}

float Vector2::CalcLength() const
{
    // Summed in float before widening, so very large components overflow to infinity.
    const float sumOfSquares = x * x + y * y;
    return static_cast<float>(std::sqrt(static_cast<double>(sumOfSquares)));
}

float Vector2::CalcScaleRequiredToFitInsideBox(const Vector2& boxSize) const
{
    if (x == 0.0f || y == 0.0f)
        return 0.0f;
    const float scaleX = boxSize.x / x;
    const float scaleY = boxSize.y / y;
    // The smaller ratio keeps both sides inside: 200 by 100 in a 100 by 100 box gives 0.5 and 1,
    // so 0.5.
    return scaleX < scaleY ? scaleX : scaleY;
}

Vector2& Vector2::SetFromStream(std::istringstream& stream)
{
    ParseBuffer buffer(stream, "SetFromStream()", ParseBuffer::REPORT_EXCEPTION);
    *this = buffer.ParseVector2();
    return *this;
}

std::istringstream& operator>>(std::istringstream& stream, Vector2& vector)
{
    vector.SetFromStream(stream);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Vector2& vector)
{
    return stream << "( " << vector.x << ", " << vector.y << " )";
}
