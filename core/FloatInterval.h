#pragma once
#include <iosfwd>

// A number that is either fixed (minimum = maximum) or drawn at random from a
// range. Set through SetMinMax or read from text, minimum <= maximum holds.
class FloatInterval
{
public:
    static const FloatInterval ZERO;
    static const FloatInterval ONE;
    static const FloatInterval NORMAL;

    constexpr FloatInterval() = default;
    constexpr explicit FloatInterval(float fixedValue) : m_min(fixedValue), m_max(fixedValue) {}

    bool operator==(const FloatInterval&) const = default;

    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }

    constexpr void SetFixedValue(float value) { m_min = m_max = value; }
    // The smaller argument becomes the minimum.
    constexpr void SetMinMax(float first, float second)
    {
        m_min = second >= first ? first : second;
        m_max = second >= first ? second : first;
    }

    // minimum + (maximum - minimum) * (r / 32767) for the engine's 15-bit
    // random source r; both bounds can come out.
    float GetRandomValue() const;

    // Reads "[min, max]" (either order) or one float; SyntaxErrorException on
    // malformed text, keeping the old value.
    FloatInterval& SetFromStream(std::istringstream& stream);

private:
    float m_min = 0.0f;
    float m_max = 0.0f;
};

// "[ min, max ]", as messages show an interval.
std::ostream& operator<<(std::ostream& stream, const FloatInterval& interval);
