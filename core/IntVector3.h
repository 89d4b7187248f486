/*
 * Holds three integers that start at zero and compare member by member; it offers no arithmetic.
 */
#pragma once

class IntVector3
{
public:
    int x = 0;
    int y = 0;
    int z = 0;

    static const IntVector3 ZERO;
    static const IntVector3 ONE;

    constexpr IntVector3() = default;
    constexpr IntVector3(int xValue, int yValue, int zValue) : x(xValue), y(yValue), z(zValue) {}

    bool operator==(const IntVector3&) const = default;
};
