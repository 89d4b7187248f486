/*
 * Supplies the shared constants of an interval, its random draw and its two text forms, reading
 * through a ParseBuffer and writing to a stream.
 */
#include "core/FloatInterval.h"

#include "core/Random.h"
#include "files/ParseBuffer.h"

#include <sstream>

constinit const FloatInterval FloatInterval::ZERO(0.0f);
constinit const FloatInterval FloatInterval::ONE(1.0f);
// SetMinMax is constexpr, so the lambda runs at compile time, as constinit demands.
constinit const FloatInterval FloatInterval::NORMAL = [] {
    FloatInterval interval;
    interval.SetMinMax(0.0f, 1.0f);
    return interval;
}();

float FloatInterval::GetRandomValue() const
{
    const float fraction = RandomFloat();
    // With bounds 2 and 6, a fraction of 0.25 gives 2 + 4 * 0.25 = 3.
    return m_min + (m_max - m_min) * fraction;
}

FloatInterval& FloatInterval::SetFromStream(std::istringstream& stream)
{
    ParseBuffer buffer(stream, "SetFromStream()", ParseBuffer::REPORT_EXCEPTION);
    *this = buffer.ParseFloatInterval();
    return *this;
}

std::ostream& operator<<(std::ostream& stream, const FloatInterval& interval)
{
    return stream << "[ " << interval.GetMin() << ", " << interval.GetMax() << " ]";
}
