#pragma once

// A 4×4 projection matrix in row-major order.
struct Mtx44
{
    float m[4][4];

    static Mtx44 Identity();
    // The orthographic projection in the argument order the renderer uses:
    // top maps to +1 and bottom to -1 on y, left to -1 and right to +1 on x,
    // depth from near to far into [-1, 0].
    static Mtx44 Ortho(float top, float bottom, float left, float right, float nearZ, float farZ);

    bool operator==(const Mtx44&) const = default;
};
