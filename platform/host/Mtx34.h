#pragma once

// A 3×4 affine matrix in row-major order (rotation and scale in the left
// 3×3, translation in the last column), as the position matrices of the
// graphics layer use. Products apply the right operand first.
struct Mtx34
{
    float m[3][4];

    static Mtx34 Identity();
    static Mtx34 Translation(float x, float y, float z);
    static Mtx34 Scale(float x, float y, float z);
    // A rotation of angle radians about an axis of any non-zero length.
    static Mtx34 RotationAxisRad(float axisX, float axisY, float axisZ, float angle);

    Mtx34 operator*(const Mtx34& right) const;
    bool operator==(const Mtx34&) const = default;
};
