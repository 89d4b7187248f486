/*
 * Holds four integers that start at zero and compare member by member, with no arithmetic of its
 * own.
 */
#pragma once

class IntVector4
{
public:
    int x = 0;
    int y = 0;
    int z = 0;
    int w = 0;

    static const IntVector4 ZERO;
    static const IntVector4 ONE;

    constexpr IntVector4() = default;
    constexpr IntVector4(int xValue, int yValue, int zValue, int wValue) : x(xValue), y(yValue), z(zValue), w(wValue) {}

    bool operator==(const IntVector4&) const = default;
};
