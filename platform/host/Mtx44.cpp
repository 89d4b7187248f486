/*
 * Builds the identity and orthographic projection matrices, the second by filling in the first.
 */
#include "platform/host/Mtx44.h"

Mtx44 Mtx44::Identity()
{
    return Mtx44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Mtx44 Mtx44::Ortho(float top, float bottom, float left, float right, float nearZ, float farZ)
{
    Mtx44 r = Identity();
    const float width = 1.0f / (right - left);
    const float height = 1.0f / (top - bottom);
    const float depth = 1.0f / (farZ - nearZ);
    r.m[0][0] = 2.0f * width;
    r.m[0][3] = -(right + left) * width;
    r.m[1][1] = 2.0f * height;
    r.m[1][3] = -(top + bottom) * height;
    r.m[2][2] = -depth;
    // With near 1 and far 11, z = -1 gives 0.1 - 1.1 = -1 and z = -11 gives 0.
    r.m[2][3] = -farZ * depth;
    return r;
}
