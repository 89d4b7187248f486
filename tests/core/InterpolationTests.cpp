/*
 * Pins the interpolation helpers to exact numbers: the shaping of t, the scalar, vector and colour
 * mixes, and the lookups between names and enumeration values. The mixes that take a shape run t
 * through it first, whereas the _Linear functions use t as given. An unknown shape name throws
 * QuilException, while an unknown interpolation type, or naming an unknown shape value, ends the
 * process with exit code 1.
 */
#include "core/Interpolate.h"
#include "core/QuilException.h"
#include "core/Rgba.h"
#include "core/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// expected is the shaped t, not a mixed value, so it may pass 1, as bounce does at t = 0.75.
struct ShapeCase
{
    ParametricShape shape;
    float t;
    float expected;
};

// Exact single-precision results: every entry is compared with ==.
const ShapeCase SHAPE_TABLE[] = {
    {PARAMETRIC_SHAPE_LINEAR, -0.5f, 0.0f},
    {PARAMETRIC_SHAPE_LINEAR, 0.25f, 0.25f},
    {PARAMETRIC_SHAPE_LINEAR, 2.0f, 1.0f},
    {PARAMETRIC_SHAPE_LINEAR, std::numeric_limits<float>::quiet_NaN(), 1.0f},
    {PARAMETRIC_SHAPE_COSINE, 0.0f, 0.0f},
    {PARAMETRIC_SHAPE_COSINE, 0.25f, 0.146446615f},
    {PARAMETRIC_SHAPE_COSINE, 0.5f, 0.5f},
    {PARAMETRIC_SHAPE_COSINE, 1.0f, 1.0f},
    {PARAMETRIC_SHAPE_THINK_OF_A_NAME, 0.0f, 0.25000006f},
    {PARAMETRIC_SHAPE_THINK_OF_A_NAME, 0.333333343f, 0.0f},
    {PARAMETRIC_SHAPE_THINK_OF_A_NAME, 0.5f, 0.0625f},
    {PARAMETRIC_SHAPE_THINK_OF_A_NAME, 1.0f, 1.0f},
    {PARAMETRIC_SHAPE_BOUNCE, 0.0f, 0.0f},
    {PARAMETRIC_SHAPE_BOUNCE, 0.375f, 0.600000024f},
    {PARAMETRIC_SHAPE_BOUNCE, 0.5f, 0.900000095f},
    {PARAMETRIC_SHAPE_BOUNCE, 0.75f, 1.20000005f},
    {PARAMETRIC_SHAPE_BOUNCE, 0.875f, 1.10000002f},
    {PARAMETRIC_SHAPE_BOUNCE, 1.0f, 1.0f},
    {PARAMETRIC_SHAPE_BOUNCE, 7.0f, 1.0f},
    // A value outside the enumeration only clamps.
    {static_cast<ParametricShape>(9), 0.3f, 0.3f},
    {static_cast<ParametricShape>(9), 1.5f, 1.0f},
};

TEST(Interpolation, ShapesAreBitExact)
{
    for (const ShapeCase& c : SHAPE_TABLE) {
        // ProcessParametrics rewrites its argument in place, so a copy goes in and c.t stays
        // intact for the failure message.
        float t = c.t;
        ProcessParametrics(c.shape, t);
        EXPECT_EQ(t, c.expected) << "shape " << c.shape << " t " << c.t;
    }
}

TEST(Interpolation, ScalarMixesAfterShaping)
{
    // Linear shaping clamps before the mix: -0.5 becomes 0 and gives 10, 2.0 becomes 1 and gives
    // 20, and 0.25 gives 10 + 0.25 * 10 = 12.5.
    EXPECT_EQ(InterpolateScalar(INTERPOLATION_TYPE_LINEAR, 10.0f, 20.0f, -0.5f, PARAMETRIC_SHAPE_LINEAR), 10.0f);
    EXPECT_EQ(InterpolateScalar(INTERPOLATION_TYPE_LINEAR, 10.0f, 20.0f, 0.25f, PARAMETRIC_SHAPE_LINEAR), 12.5f);
    EXPECT_EQ(InterpolateScalar(INTERPOLATION_TYPE_LINEAR, 10.0f, 20.0f, 2.0f, PARAMETRIC_SHAPE_LINEAR), 20.0f);
    // The exact shaped value is spelled out because the comparison is ==.
    EXPECT_EQ(InterpolateScalar(INTERPOLATION_TYPE_LINEAR, 0.0f, 10.0f, 0.75f, PARAMETRIC_SHAPE_BOUNCE),
              10.0f * 1.20000005f);
}

TEST(Interpolation, BounceOvershootWrapsAColourChannelAndStretchesAVector)
{
    // Bounce turns 0.75 into about 1.2, so red reaches 255 * 1.2 = 306 and wraps to 306 - 256 =
    // 50, while green reaches 120 and still fits.
    const Rgba colour = InterpolateRgba(INTERPOLATION_TYPE_LINEAR, Rgba(0, 0, 0, 255), Rgba(255, 100, 0, 255), 0.75f,
                                        PARAMETRIC_SHAPE_BOUNCE);
    EXPECT_EQ(colour, Rgba(50, 120, 0, 255));  // 306 keeps its low eight bits

    // Floats do not wrap: y becomes 100 - 100 * 1.2 = -20, past its end value of 0.
    const Vector2 v = InterpolateVector2(INTERPOLATION_TYPE_LINEAR, Vector2(0.0f, 100.0f), Vector2(100.0f, 0.0f),
                                         0.75f, PARAMETRIC_SHAPE_BOUNCE);
    EXPECT_FLOAT_EQ(v.x, 120.0f);
    EXPECT_FLOAT_EQ(v.y, -20.0f);
}

TEST(Interpolation, LinearMixesDoNotClamp)
{
    // With t = 2 alpha becomes 255 * 2 = 510, which wraps to 254, and blue becomes 10 + 10 * 2 =
    // 30.
    EXPECT_EQ(InterpolateRgba_Linear(Rgba(0, 0, 10, 0), Rgba(100, 50, 20, 255), 2.0f), Rgba(200, 100, 30, 254));
    EXPECT_EQ(InterpolateVector2_Linear(Vector2(1.0f, 1.0f), Vector2(2.0f, 3.0f), -1.0f), Vector2(0.0f, -1.0f));
}

TEST(Interpolation, ShapeNamesMatchWithoutRegardToCase)
{
    for (const char* name : {"bounce", "BOUNCE", "Bounce"})
        EXPECT_EQ(GetParametricShapeByName(name), PARAMETRIC_SHAPE_BOUNCE) << name;
    EXPECT_EQ(GetParametricShapeByName("thinkofaname"), PARAMETRIC_SHAPE_THINK_OF_A_NAME);
    // Indexed by the numeric shape value, so the order must follow the enumeration.
    const char* const names[] = {"Linear", "Cosine", "ThinkOfAName", "Bounce"};
    for (int shape = 0; shape < 4; ++shape)
        EXPECT_EQ(GetNameForParametricShape(static_cast<ParametricShape>(shape)), names[shape]);
    EXPECT_EQ(GetNameForInterpolationType(INTERPOLATION_TYPE_LINEAR), "Linear");
}

TEST(Interpolation, UnknownShapeNameIsABadDataError)
{
    try {
        GetParametricShapeByName("Wobble");
        FAIL() << "no exception";
    } catch (const QuilException& e) {
        EXPECT_EQ(e.GetMessage(), "GetParametricShapeByName : Invalid parametric shape Wobble");
    }
}

TEST(InterpolationDeathTest, UnknownTypesAndShapeValuesAreProgrammingErrors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Must stay outside the enumeration: were 1 to become a real type, these calls would no longer
    // exit. The same holds for shape 4 below.
    const auto bad = static_cast<InterpolationType>(1);
    // The report shows t after shaping.
    EXPECT_EXIT(InterpolateScalar(bad, 10.0f, 20.0f, 2.0f, PARAMETRIC_SHAPE_COSINE), ::testing::ExitedWithCode(1),
                "InterpolateScalar: unrecognized interpolation type 1; range was \\(10,20\\), t=1");
    // The parentheses are escaped because the expected text is a regular expression, matched
    // against what the child process writes to stderr.
    EXPECT_EXIT(InterpolateVector2(bad, Vector2(1.0f, 2.0f), Vector2(3.0f, 4.0f), 0.5f, PARAMETRIC_SHAPE_LINEAR),
                ::testing::ExitedWithCode(1),
                "InterpolateVector2: unrecognized interpolation type 1; range was \\(1,2\\)->\\(3,4\\)");
    EXPECT_EXIT(InterpolateRgba(bad, Rgba(1, 2, 3, 4), Rgba::WHITE, 0.5f, PARAMETRIC_SHAPE_LINEAR),
                ::testing::ExitedWithCode(1),
                "InterpolateRgba: unrecognized interpolation type 1; value at t=0 was \\(1,2,3,4\\)");
    EXPECT_EXIT(GetNameForParametricShape(static_cast<ParametricShape>(4)), ::testing::ExitedWithCode(1),
                "Unknown parametric shape 4");
    EXPECT_EXIT(GetNameForInterpolationType(bad), ::testing::ExitedWithCode(1), "Unknown interpolation type 1");
}
}
