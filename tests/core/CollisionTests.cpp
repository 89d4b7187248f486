/*
 * Checks the 2D collision functions against tables of cases whose answers can be worked out by
 * hand. The line and circle function returns how many points it found and writes just those. The
 * traces give the fraction of the move made before contact. For discs a result of 1 also means
 * that nothing was hit, while the moving point reports a hit separately from its fraction.
 */
#include "core/Collision2d.h"
#include "core/LineSegment2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(Collision, LineAgainstCircleAtTheOrigin)
{
    // A value that none of the answers has, so a point written without need would show.
    const Vector2 untouched(7.0f, 7.0f);
    Vector2 first = untouched;
    Vector2 second = untouched;

    // y = 2 misses the unit circle and writes nothing.
    EXPECT_EQ(CalcLineCircleIntersects(1.0, 0.0, 1.0, -2.0, first, second), 0);
    EXPECT_EQ(first, untouched);

    // y = 1 touches it once.
    EXPECT_EQ(CalcLineCircleIntersects(1.0, 0.0, 1.0, -1.0, first, second), 1);
    EXPECT_EQ(first.x, 0.0f);
    EXPECT_EQ(first.y, 1.0f);
    EXPECT_EQ(second, untouched);

    // x = 0.5 crosses it twice; the root with +sqrt comes first.
    EXPECT_EQ(CalcLineCircleIntersects(1.0, 1.0, 0.0, -0.5, first, second), 2);
    // At x = 0.5 the unit circle leaves y * y = 0.75, hence half the root of 3, worked out in
    // double and then narrowed.
    const float h = static_cast<float>(std::sqrt(3.0) / 2.0);
    EXPECT_EQ(first, Vector2(0.5f, h));
    EXPECT_EQ(second, Vector2(0.5f, -h));
}

TEST(Collision, MovingDiscs)
{
    struct Case
    {
        const char* what;
        Vector2 positionA, moveA;
        float radiusA;
        Vector2 positionB, moveB;
        float radiusB;
        float expected;
    };
    // Contact comes when the centres are as far apart as both radii together, here 2. Head on, the
    // gap of 5 - 2 = 3 is covered after 3 of 10 units, giving 0.3. With both moving only the
    // relative move counts, again 10. A contact at the very end gives 1, the same as a miss.
    const Case cases[] = {
        {"head on", {0, 0}, {10, 0}, 1, {5, 0}, {0, 0}, 1, 0.3f},
        {"moving away", {0, 0}, {-10, 0}, 1, {5, 0}, {0, 0}, 1, 1.0f},
        {"same move", {0, 0}, {10, 0}, 1, {5, 0}, {10, 0}, 1, 1.0f},
        {"both moving", {0, 0}, {5, 0}, 1, {5, 0}, {-5, 0}, 1, 0.3f},
        {"passing by", {0, 0}, {10, 0}, 1, {5, 3}, {0, 0}, 1, 1.0f},
        {"falls short", {0, 0}, {2, 0}, 1, {5, 0}, {0, 0}, 1, 1.0f},
        {"ends touching", {0, 0}, {3, 0}, 1, {5, 0}, {0, 0}, 1, 1.0f},
        {"overlapping", {0, 0}, {10, 0}, 1, {1.5f, 0}, {0, 0}, 1, 0.0f},
        {"touching, traced", {0, 0}, {1, 0}, 1, {2, 0}, {0, 0}, 1, 0.0f},
        {"no relative move", {0, 0}, {0, 0}, 1, {5, 0}, {0, 0}, 1, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceMovingDiscsCollide2d(c.positionA, c.moveA, c.radiusA, c.positionB, c.moveB, c.radiusB),
                  c.expected)
            << c.what;
}

TEST(Collision, MovingPointAgainstSegment)
{
    struct Case
    {
        const char* what;
        LineSegment2 path;
        LineSegment2 segment;
        bool hit;
        float fraction;
    };
    // A segment is a start and an extent, not two end points: this one runs from x = -1 to x = 1,
    // which is why the path at x = 2 passes its end.
    const LineSegment2 horizontal({-1, 0}, {2, 0});
    const Case cases[] = {
        {"crosses halfway", {{0, -1}, {0, 2}}, horizontal, true, 0.5f},
        {"ends on it", {{0, -1}, {0, 1}}, horizontal, true, 1.0f},
        {"touches an end point", {{1, -1}, {0, 2}}, horizontal, true, 0.5f},
        {"falls short", {{0, -1}, {0, 0.5f}}, horizontal, false, 0.0f},
        {"passes its end", {{2, -1}, {0, 2}}, horizontal, false, 0.0f},
        {"parallel", {{0, 1}, {2, 0}}, horizontal, false, 0.0f},
        {"collinear", {{-2, 0}, {4, 0}}, horizontal, false, 0.0f},
        {"no move", {{0, 0}, {0, 0}}, horizontal, false, 0.0f},
    };
    for (const Case& c : cases) {
        // Lies outside the range of 0 to 1, so a fraction left unwritten is noticed.
        float fraction = -1.0f;
        EXPECT_EQ(TraceMovingPointAndLineSegmentCollide2d(c.path, c.segment, fraction), c.hit) << c.what;
        if (c.hit)
            EXPECT_EQ(fraction, c.fraction) << c.what;
        else
            EXPECT_NE(fraction, -1.0f) << c.what << ": the fraction is written in every case";
    }
}

TEST(Collision, MovingDiscAgainstSegment)
{
    struct Case
    {
        const char* what;
        Vector2 position, move;
        float radius;
        LineSegment2 segment;
        float expected;
    };
    const LineSegment2 floor({-5, 0}, {10, 0});
    // A disc touches once its centre is one radius away: from y = 3 it travels 2 of its 4 units,
    // giving 0.5. Round the end point it goes from x = -8 to -6, one unit before the floor's end
    // at -5. A disc that touches at the start gives 0 even when it moves away.
    const Case cases[] = {
        {"reaches the near side", {0, 3}, {0, -4}, 1, floor, 0.5f},
        {"touching at the start", {0, 1}, {0, 5}, 1, floor, 0.0f},
        {"overlapping at the start", {0, 0.5f}, {0, 5}, 1, floor, 0.0f},
        {"end point and side alike", {-3, 0}, {4, 0}, 1, {{0, 0}, {0, 5}}, 0.5f},
        {"round the end point", {-8, 0}, {4, 0}, 1, floor, 0.5f},
        {"misses", {0, 3}, {10, 0}, 1, floor, 1.0f},
        {"no move", {0, 3}, {0, 0}, 1, floor, 1.0f},
        {"segment of no extent", {-2, 0}, {4, 0}, 1, {{2, 0}, {0, 0}}, 0.75f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceMovingDiscAndLineSegmentCollide2d(c.position, c.move, c.radius, c.segment), c.expected)
            << c.what;
}
}
