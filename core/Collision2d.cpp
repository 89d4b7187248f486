#include "core/Collision2d.h"

#include "core/LineSegment2.h"

#include <algorithm>
#include <cmath>

namespace
{
// Stands for "no contact" inside the segment tests.
constexpr float NO_CONTACT = 3.40282347e38f;

float Dot(const Vector2& u, const Vector2& v)
{
    return u.x * v.x + u.y * v.y;
}
}

int CalcLineCircleIntersects(double r, double a, double b, double c, Vector2& first, Vector2& second)
{
    const double n = a * a + b * b;
    // Solve for the coordinate whose coefficient is the smaller, then find
    // the other from the line; "u" is the solved coordinate, "v" the other.
    const bool solveForX = std::fabs(a) < std::fabs(b);
    const double solvedCoefficient = solveForX ? a : b;
    const double otherCoefficient = solveForX ? b : a;

    const double p = 2.0 * solvedCoefficient * c;
    const double d = p * p - 4.0 * n * (c * c - r * r * otherCoefficient * otherCoefficient);
    if (d < 0.0)
        return 0;

    auto store = [solveForX](Vector2& point, float u, float v) {
        point = solveForX ? Vector2(u, v) : Vector2(v, u);
    };

    if (d == 0.0) {
        const float u = static_cast<float>(-p / (2.0 * n));
        const double v = (-c - solvedCoefficient * u) / otherCoefficient;
        store(first, u, static_cast<float>(v));
        return 1;
    }

    const double q = std::sqrt(d);
    const float u1 = static_cast<float>((-p + q) / (2.0 * n));
    const float u2 = static_cast<float>((-p - q) / (2.0 * n));
    const double k = 1.0 / otherCoefficient;
    store(first, u1, static_cast<float>(k * (-c - solvedCoefficient * u1)));
    store(second, u2, static_cast<float>(k * (-c - solvedCoefficient * u2)));
    return 2;
}

float TraceMovingDiscsCollide2d(const Vector2& positionA, const Vector2& moveA, float radiusA,
                                const Vector2& positionB, const Vector2& moveB, float radiusB)
{
    // Work in the frame of disc B: A moves by the relative move.
    const Vector2 start = positionA - positionB;
    const Vector2 move = moveA - moveB;
    const float reach = radiusA + radiusB;
    if (Dot(start, start) < reach * reach)
        return 0.0f;

    // The line through the start along the move, as A*x + B*y + C = 0. A zero
    // move gives no line; it has no meaningful points, and whatever comes
    // back fails the range test below, so the discs never meet.
    const double c = static_cast<double>(move.y) * start.x - static_cast<double>(move.x) * start.y;
    Vector2 points[2];
    const int count = CalcLineCircleIntersects(reach, -move.y, move.x, c, points[0], points[1]);
    if (count == 0)
        return 1.0f;

    const float length = Dot(move, move);
    float best = 1.0f;
    for (int i = 0; i < count; ++i) {
        const float along = Dot(points[i] - start, move);
        if (along >= 0.0f && along <= length)
            best = std::min(best, along / length);
    }
    return best;
}

bool TraceMovingPointAndLineSegmentCollide2d(const LineSegment2& path, const LineSegment2& segment, float& fraction)
{
    fraction = NO_CONTACT;
    const Vector2& p = path.start;
    const Vector2& m = path.extent;
    const Vector2& s = segment.start;
    const Vector2& e = segment.extent;

    const Vector2 a = p - s;
    const Vector2 b = a + m;
    const Vector2 c = e - a;

    // Both ends of the path strictly on one side of the segment's line, or
    // both ends of the segment strictly on one side of the path's line: no
    // crossing. A zero counts as touching.
    const float d1 = e.x * a.y - e.y * a.x;
    const float d2 = e.x * b.y - e.y * b.x;
    if ((d1 > 0.0f && d2 > 0.0f) || (d1 < 0.0f && d2 < 0.0f))
        return false;
    const float e1 = m.y * a.x - m.x * a.y;
    const float e2 = m.x * c.y - m.y * c.x;
    if ((e1 > 0.0f && e2 > 0.0f) || (e1 < 0.0f && e2 < 0.0f))
        return false;

    // Cramer's rule. Parallel or collinear lines, or no move, give a k that
    // is not finite and a t that fails the range test.
    const float c1 = m.x * p.y - m.y * p.x;
    const float c2 = e.x * s.y - e.y * s.x;
    const float k = 1.0f / (m.x * e.y - m.y * e.x);
    const Vector2 crossing(k * (c1 * e.x - m.x * c2), k * (c1 * e.y - m.y * c2));

    const float t = Dot(crossing - p, m) / Dot(m, m);
    fraction = t;
    return t >= 0.0f && t <= 1.0f;
}

float TraceMovingDiscAndLineSegmentCollide2d(const Vector2& position, const Vector2& move, float radius,
                                             const LineSegment2& segment)
{
    const Vector2& s = segment.start;
    const Vector2& e = segment.extent;
    const Vector2 end = s + e;

    Vector2 nearest = s;
    const float c1 = Dot(position - s, e);
    if (c1 > 0.0f) {
        const float c2 = Dot(end - position, e);
        nearest = c2 <= 0.0f ? end : s + e * (c1 / (c1 + c2));
    }
    const Vector2 offset = position - nearest;
    if (Dot(offset, offset) <= radius * radius)
        return 0.0f;

    // The end points act as fixed discs of radius 0.
    const float atStart = TraceMovingDiscsCollide2d(position, move, radius, s, Vector2::ZERO, 0.0f);
    const float atEnd = TraceMovingDiscsCollide2d(position, move, radius, end, Vector2::ZERO, 0.0f);

    // The sides: the segment pushed out by the radius on either side.
    Vector2 normal(e.y, -e.x);
    const float length = normal.CalcLength();
    if (length != 0.0f)
        normal = normal * (1.0f / length);
    normal = normal * radius;

    const LineSegment2 path(position, move);
    auto traceSide = [&path, &e](const Vector2& sideStart) {
        float fraction;
        return TraceMovingPointAndLineSegmentCollide2d(path, LineSegment2(sideStart, e), fraction) ? fraction
                                                                                                     : NO_CONTACT;
    };
    const float side1 = traceSide(s + normal);
    const float side2 = traceSide(s - normal);

    return std::min({1.0f, atStart, atEnd, side1, side2});
}
