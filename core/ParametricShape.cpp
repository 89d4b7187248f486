/*
 * Clamps a progress value and bends it along the chosen curve, and converts between shapes and
 * their names. ProcessParametrics clamps first, so the curve functions see only values from 0 to
 * 1.
 */
#include "core/ParametricShape.h"

#include "core/AssertionFailure.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"

#include <cmath>
#include <numbers>

namespace
{
// A name's position is its enumeration value, so a new shape goes at the same place in both, and
// the loop bound in GetParametricShapeByName and the range check in GetNameForParametricShape must
// follow.
const char* const SHAPE_NAMES[] = {"Linear", "Cosine", "ThinkOfAName", "Bounce"};

// Half a cosine turn, flat at both ends: 0 gives 0, 0.25 about 0.146, 0.5 gives 0.5 and 1 gives 1.
float Cosine(float t)
{
    const float angle = std::numbers::pi_v<float> * t;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    return 0.5f - 0.5f * c;
}

float ThinkOfAName(float t)
{
    // The divisor is the single-precision square of 1 - 1/3, a little below
    // 4/9, which is what makes the shape end at exactly 1.
    const float third = 1.0f / 3.0f;
    const float span = 1.0f - third;
    const float divisor = span * span;
    const float d = t - third;
    return (d * d) / divisor;
}

// Two half cosine waves that meet at t = 0.75. The first climbs from 0 to 1.2, passing 0.6 at t =
// 0.375; the second swings 0.1 about 1.1, falling from 1.2 to 1.
float Bounce(float t)
{
    const double pi = std::numbers::pi;
    if (t < 0.75f) {
        const float q = t / 0.75f;
        const double amplitude = 0.6f;
        return static_cast<float>(amplitude - amplitude * std::cos(pi * static_cast<double>(q)));
    }
    const float d = 4.0f * (t - 0.75f);
    // Half the overshoot, worked in single precision: (1.2 - 1) / 2.
    const float amplitude = (1.2f - 1.0f) / 2.0f;
    const float middle = 1.0f + amplitude;
    return static_cast<float>(static_cast<double>(middle) +
                              static_cast<double>(amplitude) * std::cos(pi * static_cast<double>(d)));
}
}

void ProcessParametrics(const ParametricShape& shape, float& t)
{
    // NaN needs its own test, as it fails both comparisons.
    if (t > 1.0f || std::isnan(t))
        t = 1.0f;
    else if (t < 0.0f)
        t = 0.0f;

    switch (shape) {
    case PARAMETRIC_SHAPE_COSINE:
        t = Cosine(t);
        break;
    case PARAMETRIC_SHAPE_THINK_OF_A_NAME:
        t = ThinkOfAName(t);
        break;
    case PARAMETRIC_SHAPE_BOUNCE:
        t = Bounce(t);
        break;
    default:
        break;
    }
}

ParametricShape GetParametricShapeByName(const std::string& name)
{
    for (int shape = 0; shape < 4; ++shape) {
        if (stricmp(name, SHAPE_NAMES[shape]) == 0)
            return static_cast<ParametricShape>(shape);
    }
    throw QuilException("GetParametricShapeByName : Invalid parametric shape " + name, "Invalid Parametric Shape");
}

std::string GetNameForParametricShape(ParametricShape shape)
{
    // Checked before the value is used as an index into the table.
    if (shape < PARAMETRIC_SHAPE_LINEAR || shape > PARAMETRIC_SHAPE_BOUNCE)
        QUIL_FAIL("ParametricShape", "Unknown parametric shape %d", static_cast<int>(shape));
    return SHAPE_NAMES[shape];
}
