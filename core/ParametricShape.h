#pragma once
// The curve that bends an animation's progress before start and end are
// mixed. Data files name the shapes; the names match without regard to case.
// The shapes are computed bit for bit as the game has always computed them
// (the build must not contract or reorder float arithmetic), since
// animations and tests compare exact values.
#include <cstdint>
#include <string>

enum ParametricShape : int32_t
{
    PARAMETRIC_SHAPE_LINEAR = 0,
    PARAMETRIC_SHAPE_COSINE = 1,
    // Dips from 0.25 to 0 at a third of the way, then rises to 1.
    PARAMETRIC_SHAPE_THINK_OF_A_NAME = 2,
    // Overshoots to 1.2 at three quarters of the way and settles at 1.
    PARAMETRIC_SHAPE_BOUNCE = 3,
};

// Clamps t to [0, 1] (a t that is not a number becomes 1), then replaces it
// by the shaped value. A value outside the enumeration leaves t as clamped.
void ProcessParametrics(const ParametricShape& shape, float& t);

// Throws QuilException for a name that is no shape, so that a data reader
// can say which file and line named it.
ParametricShape GetParametricShapeByName(const std::string& name);
std::string GetNameForParametricShape(ParametricShape shape);
