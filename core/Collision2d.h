#pragma once
// Swept tests of moving discs in two dimensions. Each reports first contact
// as a fraction of the move: 0 when the shapes touch at the start, 1 when
// they do not meet within the move, otherwise the fraction f at which
// position + f * move first touches. Pure functions, safe on any thread.
class LineSegment2;
class Vector2;

// The points where the line A*x + B*y + C = 0 meets the circle of radius r
// about the origin: returns 0, 1 or 2 and writes that many points.
int CalcLineCircleIntersects(double r, double a, double b, double c, Vector2& first, Vector2& second);

// Discs overlapping at the start give 0; discs that merely touch are traced.
float TraceMovingDiscsCollide2d(const Vector2& positionA, const Vector2& moveA, float radiusA,
                                const Vector2& positionB, const Vector2& moveB, float radiusB);

// The point's path is a segment (start = position, extent = move). True when
// the path crosses or touches the segment; the fraction is written in every
// case but means something only when the result is true.
bool TraceMovingPointAndLineSegmentCollide2d(const LineSegment2& path, const LineSegment2& segment, float& fraction);

// A disc touching the segment at the start gives 0.
float TraceMovingDiscAndLineSegmentCollide2d(const Vector2& position, const Vector2& move, float radius,
                                             const LineSegment2& segment);
