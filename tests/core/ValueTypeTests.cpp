/*
 * Pins down the exact results of the small value types: vector, colour, box, segment and interval
 * arithmetic, random draws, and reading values from text. Many cases sit where a plausible rewrite
 * would differ, such as truncation against rounding, wrapping against clamping, and bounds that
 * are included. Interval tests replace the global random source and their fixture puts it back.
 * The text tests go through ReadFrom for good input and ErrorReading for bad input.
 */
#include "core/AABB2.h"
#include "core/FloatInterval.h"
#include "core/IntVector2.h"
#include "core/IntVector3.h"
#include "core/IntVector4.h"
#include "core/LineSegment2.h"
#include "core/Random.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "files/SyntaxErrorException.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Vector2, Arithmetic)
{
    const Vector2 a(3, 4);
    EXPECT_EQ(a + Vector2(1, 1), Vector2(4, 5));
    EXPECT_EQ(a - Vector2(1, 1), Vector2(2, 3));
    EXPECT_EQ(-a, Vector2(-3, -4));
    EXPECT_EQ(a * 2.0f, Vector2(6, 8));
    EXPECT_EQ(2.0f * a, Vector2(6, 8));
    EXPECT_EQ(a / 2.0f, Vector2(1.5f, 2));
    EXPECT_FLOAT_EQ(a.CalcLength(), 5.0f);
    // The factor isn't limited to 0..1: at 1.5 the result lies beyond the end point.
    EXPECT_EQ(Vector2(0, 0).Lerp(Vector2(10, -10), 1.5f), Vector2(15, -15));
    EXPECT_EQ(Vector2(IntVector2(-3, 7)), Vector2(-3, 7));
}

TEST(Vector2, DivisionByZeroGivesZero)
{
    // A zero divisor gives the zero vector instead of infinities, for the operator and for the
    // assigning form below.
    EXPECT_EQ(Vector2(3, 4) / 0.0f, Vector2::ZERO);
    Vector2 v(3, 4);
    v /= 0.0f;
    EXPECT_EQ(v, Vector2(0, 0));
    v = Vector2(4, 8);
    v /= 4.0f;
    EXPECT_EQ(v, Vector2(1, 2));
}

TEST(Vector2, ScaleToFitInsideABox)
{
    // The smaller of the two ratios wins: 6/3 is 2 and 12/4 is 3, so 2 keeps both axes inside.
    EXPECT_FLOAT_EQ(Vector2(3, 4).CalcScaleRequiredToFitInsideBox(Vector2(6, 12)), 2.0f);
    // A zero component makes the scale 0, although the other axis alone would allow 12/4 = 3.
    // Callers with flat vectors get 0 and not the ratio of the remaining axis.
    EXPECT_EQ(Vector2(0, 4).CalcScaleRequiredToFitInsideBox(Vector2(6, 12)), 0.0f);
    EXPECT_EQ(Vector2(4, 0).CalcScaleRequiredToFitInsideBox(Vector2(6, 12)), 0.0f);
}

TEST(ValueTypes, Constants)
{
    EXPECT_EQ(Vector2::ONE, Vector2(1, 1));
    EXPECT_EQ(Vector3::ONE, Vector3(1, 1, 1));
    EXPECT_EQ(IntVector2::ONE, IntVector2(1, 1));
    EXPECT_EQ(IntVector3::ZERO, IntVector3(0, 0, 0));
    EXPECT_EQ(IntVector4::ONE, IntVector4(1, 1, 1, 1));
    EXPECT_EQ(FloatInterval::NORMAL.GetMin(), 0.0f);
    EXPECT_EQ(FloatInterval::NORMAL.GetMax(), 1.0f);
    EXPECT_EQ(Vector3(1, 2, 3) * 2.0f + Vector3::ONE, Vector3(3, 5, 7));
}

TEST(IntVector2, ProductsAndStepsTruncateTowardZero)
{
    // 1.5 becomes 1 and -1.5 becomes -1; rounding down would give -2 for the second.
    EXPECT_EQ(IntVector2(3, -3) * 0.5f, IntVector2(1, -1));
    // The steps of 5.5 and -5.5 are cut to 5 and -5 in the same way.
    EXPECT_EQ(IntVector2(0, 0).Lerp(IntVector2(10, -10), 0.55f), IntVector2(5, -5));
    EXPECT_EQ(IntVector2(5, 5) + IntVector2(1, -6), IntVector2(6, -1));
    EXPECT_EQ(IntVector2(5, 5) - IntVector2(1, -6), IntVector2(4, 11));
}

TEST(Rgba, NamedColours)
{
    struct Case
    {
        Rgba colour;
        int r, g, b;
    };
    // The channels are spelled out so that a changed constant is noticed; full opacity is checked
    // for all of them through the 255 below.
    const Case cases[] = {
        {Rgba::WHITE, 255, 255, 255},      {Rgba::BLACK, 0, 0, 0},           {Rgba::RED, 255, 0, 0},
        {Rgba::GREEN, 0, 255, 0},          {Rgba::BLUE, 0, 0, 255},          {Rgba::YELLOW, 255, 255, 0},
        {Rgba::PURPLE, 255, 0, 255},       {Rgba::CYAN, 0, 255, 255},        {Rgba::ORANGE, 255, 128, 0},
        {Rgba::GOLD, 255, 180, 0},         {Rgba::GREY, 128, 128, 128},      {Rgba::DARKRED, 128, 0, 0},
        {Rgba::DARKGREEN, 0, 128, 0},      {Rgba::DARKBLUE, 0, 0, 128},      {Rgba::DARKYELLOW, 128, 128, 0},
        {Rgba::DARKPURPLE, 128, 0, 128},   {Rgba::DARKCYAN, 0, 128, 128},    {Rgba::DARKORANGE, 128, 64, 0},
        {Rgba::DARKGREY, 64, 64, 64},      {Rgba::LIGHTRED, 255, 80, 80},    {Rgba::LIGHTGREEN, 80, 255, 80},
        {Rgba::LIGHTBLUE, 80, 80, 255},    {Rgba::LIGHTYELLOW, 255, 255, 80}, {Rgba::LIGHTPURPLE, 255, 80, 255},
        {Rgba::LIGHTCYAN, 80, 255, 255},   {Rgba::LIGHTORANGE, 255, 160, 80}, {Rgba::LIGHTGREY, 192, 192, 192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, Rgba(c.r, c.g, c.b, 255)) << c.r << "," << c.g << "," << c.b;
}

TEST(Rgba, ModulationAndLerp)
{
    // Channels multiply as fractions of 255 and are cut to whole numbers: 128*128/255 is 64.25, so
    // 64, and 200*100/255 is 78.4, so 78. Alpha is multiplied as well.
    EXPECT_EQ(Rgba(255, 128, 200, 255) * Rgba(255, 128, 100, 0), Rgba(255, 64, 78, 0));
    // Out-of-range results wrap into eight bits rather than clamp.
    EXPECT_EQ(Rgba(0, 0, 0, 0).Lerp(Rgba(200, 200, 200, 200), 1.5f).r, 44);
    // 100 + 2 * (0 - 100) is -100, which wraps to 156. The line above reaches 300, which wraps to
    // 300 - 256 = 44.
    EXPECT_EQ(Rgba(100, 0, 0, 0).Lerp(Rgba(0, 0, 0, 0), 2.0f).r, static_cast<uint8_t>(-100));
    // The red value 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(Rgba(0, 10, 0, 0).Lerp(Rgba(255, 20, 0, 0), 0.5f), Rgba(127, 15, 0, 0));
}

TEST(Rgba, WritesItselfAsIntegers)
{
    std::ostringstream out;
    out << Rgba(1, 2, 3, 4) << ' ' << Vector2(1.5f, -2);
    EXPECT_EQ(out.str(), "( 1, 2, 3, 4 ) ( 1.5, -2 )");
}

TEST(AABB2, GeometryAndInclusiveEdges)
{
    const AABB2 box(1, 2, 5, 10);
    EXPECT_EQ(box.CalcSize(), Vector2(4, 8));
    EXPECT_EQ(box.CalcCenter(), Vector2(3, 6));
    // Coordinates beyond 1 extend past the box: y is 2 + 1.5 * 8 = 14, while the box ends at 10.
    EXPECT_EQ(box.CalcPointAtUV(0.5f, 1.5f), Vector2(3, 14));
    // Both corners and a point on the left edge count as inside.
    for (const Vector2& inside : {Vector2(1, 2), Vector2(5, 10), Vector2(1, 6), Vector2(3, 6)})
        EXPECT_TRUE(box.IsPointInsideBounds(inside)) << inside.x << "," << inside.y;
    for (const Vector2& outside : {Vector2(0.99f, 6), Vector2(3, 10.01f)})
        EXPECT_FALSE(box.IsPointInsideBounds(outside));
}

TEST(LineSegment2, PointForParametric)
{
    // The second argument is the displacement from the start, not the end point. Parameter 1
    // therefore gives (1 + 4, 1 - 2) = (5, -1), and -0.5 goes half the displacement backwards.
    const LineSegment2 segment(Vector2(1, 1), Vector2(4, -2));
    EXPECT_EQ(segment.CalcPointForParametric(0), Vector2(1, 1));
    EXPECT_EQ(segment.CalcPointForParametric(1), Vector2(5, -1));
    EXPECT_EQ(segment.CalcPointForParametric(-0.5f), Vector2(-1, 2));
}

class FloatIntervalTest : public testing::Test
{
protected:
    // Clears the replaced random source in the destructor, so it happens even when an ASSERT
    // leaves the test early. Otherwise a fixed source would carry over into later tests.
    ~FloatIntervalTest() override { Random::SetSourceForTesting({}); }
};

TEST_F(FloatIntervalTest, RandomValuesReachBothBounds)
{
    FloatInterval interval;
    // Bounds given in the wrong order are swapped.
    interval.SetMinMax(5, 2);
    EXPECT_EQ(interval.GetMin(), 2.0f);
    EXPECT_EQ(interval.GetMax(), 5.0f);

    Random::SetSourceForTesting([] { return 0; });
    EXPECT_EQ(FloatInterval::NORMAL.GetRandomValue(), 0.0f);
    EXPECT_EQ(interval.GetRandomValue(), 2.0f);
    // The largest draw gives exactly the upper bound, 2 + 1 * (5 - 2) = 5, so the interval
    // includes both ends. An interval built from one number gives that number whatever the draw.
    Random::SetSourceForTesting([] { return 32767; });
    EXPECT_EQ(FloatInterval::NORMAL.GetRandomValue(), 1.0f);
    EXPECT_EQ(interval.GetRandomValue(), 5.0f);
    EXPECT_EQ(FloatInterval(7).GetRandomValue(), 7.0f);
}

TEST_F(FloatIntervalTest, NormalStaysWithinZeroAndOne)
{
    // With no replacement source set, the regular one is used. ASSERT stops at the first bad value
    // instead of reporting up to 1000 of them.
    Random::SetSourceForTesting({});
    for (int i = 0; i < 1000; ++i) {
        const float value = FloatInterval::NORMAL.GetRandomValue();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

TEST_F(FloatIntervalTest, RandomFloatIsTheDrawOver32767InSinglePrecision)
{
    // Compared for exact equality, so dividing by 32768 instead of 32767 would fail here, for
    // instance by keeping the largest draw below 1.
    for (const int draw : {0, 1, 16384, 32766, 32767}) {
        Random::SetSourceForTesting([draw] { return draw; });
        const float expected = static_cast<float>(draw) / 32767.0f;
        EXPECT_EQ(RandomFloat(), expected) << draw;
        EXPECT_EQ(RandomFloat(-2.5f), -2.5f * expected) << draw;
    }
    Random::SetSourceForTesting([] { return 32767; });
    EXPECT_EQ(RandomFloat(), 1.0f);
}

namespace
{
// Works on its own copy and returns it. A syntax error isn't caught here, so it fails the calling
// test.
template <class T>
T ReadFrom(const std::string& text, T value)
{
    std::istringstream stream(text);
    value.SetFromStream(stream);
    return value;
}

// Takes the value by reference so that the caller can check that a failed read left it unchanged.
// Without an exception it returns a text that matches none of the expected messages.
template <class T>
std::string ErrorReading(const std::string& text, T& value)
{
    std::istringstream stream(text);
    try {
        value.SetFromStream(stream);
    } catch (const SyntaxErrorException& error) {
        EXPECT_STREQ(error.what(), error.GetMessage().c_str());
        return error.GetMessage();
    }
    return "(no error)";
}
}

TEST(ValueTypesFromText, Colours)
{
    EXPECT_EQ(ReadFrom("(255, 0, 0)", Rgba()), Rgba::RED);
    // Commas are optional, and so is alpha inside parentheses: the three-number form above comes
    // out with alpha 255.
    EXPECT_EQ(ReadFrom("(255 0 0 128)", Rgba()), Rgba(255, 0, 0, 128));
    EXPECT_EQ(ReadFrom("300 0 0 255", Rgba()).r, 44);
    // Channels wrap into eight bits: -1 becomes 255 and 256 becomes 0.
    EXPECT_EQ(ReadFrom("-1 256 7 8", Rgba()), Rgba(255, 0, 7, 8));

    Rgba kept = Rgba::BLUE;
    // Without parentheses all four numbers are required, as no closing character marks where a
    // shorter colour ends.
    EXPECT_EQ(ErrorReading("255 0 0", kept), "Couldn't find expected integer expression.");
    EXPECT_EQ(kept, Rgba::BLUE);
    // The error comes after four good numbers, and the old colour still stands. The target may be
    // assigned only once the whole text has been accepted.
    EXPECT_EQ(ErrorReading("(1 2 3 4", kept), "Couldn't find expected ')' character.");
    EXPECT_EQ(kept, Rgba::BLUE);

    std::istringstream stream("(1, 2, 3) (4, 5, 6, 7)");
    Rgba first, second;
    // The first read stops right after its closing parenthesis, which leaves the second colour in
    // the stream.
    stream >> first >> second;
    EXPECT_EQ(first, Rgba(1, 2, 3, 255));
    EXPECT_EQ(second, Rgba(4, 5, 6, 7));
}

TEST(ValueTypesFromText, Vectors)
{
    for (const char* text : {"3 4", "3,4", "(3, 4)", "( 3 4 )"})
        EXPECT_EQ(ReadFrom(text, Vector2()), Vector2(3, 4)) << text;

    Vector2 kept(9, 9);
    // Both numbers are good and only the closing parenthesis is missing, yet neither component may
    // change.
    EXPECT_EQ(ErrorReading("(1 2", kept), "Couldn't find expected ')' character.");
    EXPECT_EQ(ErrorReading("1 x", kept), "Couldn't find expected floating-point expression.");
    EXPECT_EQ(kept, Vector2(9, 9));

    // Nothing after the value is read.
    std::istringstream stream("1 2)");
    Vector2 value;
    stream >> value;
    EXPECT_EQ(value, Vector2(1, 2));
    // Without an opening parenthesis, the closing one belongs to whatever follows and stays in the
    // stream.
    EXPECT_EQ(stream.get(), ')');
}

TEST(ValueTypesFromText, Intervals)
{
    // Reversed bounds are put in order on reading, just as SetMinMax does.
    const FloatInterval range = ReadFrom("[5, 2]", FloatInterval());
    EXPECT_EQ(range.GetMin(), 2.0f);
    EXPECT_EQ(range.GetMax(), 5.0f);
    // A bare number without brackets sets both bounds.
    const FloatInterval fixed = ReadFrom("7", FloatInterval());
    EXPECT_EQ(fixed.GetMin(), 7.0f);
    EXPECT_EQ(fixed.GetMax(), 7.0f);

    FloatInterval kept(1);
    // Unlike in vectors and colours, the comma between the bounds is required.
    EXPECT_EQ(ErrorReading("[5 2]", kept), "Couldn't find expected ',' character.");
    EXPECT_EQ(kept, FloatInterval(1));
}
