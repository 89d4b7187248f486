#include "platform/host/Mtx34.h"

#include <cmath>
#include <xmmintrin.h>

Mtx34 Mtx34::Identity()
{
    return Scale(1.0f, 1.0f, 1.0f);
}

Mtx34 Mtx34::Translation(float x, float y, float z)
{
    Mtx34 r = Identity();
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
}

Mtx34 Mtx34::Scale(float x, float y, float z)
{
    return Mtx34{{{x, 0.0f, 0.0f, 0.0f}, {0.0f, y, 0.0f, 0.0f}, {0.0f, 0.0f, z, 0.0f}}};
}

Mtx34 Mtx34::RotationAxisRad(float axisX, float axisY, float axisZ, float angle)
{
    const float length = std::sqrt(axisX * axisX + axisY * axisY + axisZ * axisZ);
    const float x = axisX / length, y = axisY / length, z = axisZ / length;
    const float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    return Mtx34{{
        {t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0f},
        {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0f},
        {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0f},
    }};
}

Mtx34 Mtx34::operator*(const Mtx34& b) const
{
    // A row at a time, its four sums added in the same order as one by one:
    // (a0 b0 + a1 b1) + a2 b2, then the translation. Adding -0 leaves any
    // sum as it is, so the first three columns come out as without it.
    const __m128 b0 = _mm_loadu_ps(b.m[0]), b1 = _mm_loadu_ps(b.m[1]), b2 = _mm_loadu_ps(b.m[2]);
    Mtx34 r;
    for (int i = 0; i < 3; ++i) {
        __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[i][0]), b0), _mm_mul_ps(_mm_set1_ps(m[i][1]), b1));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(m[i][2]), b2));
        sum = _mm_add_ps(sum, _mm_setr_ps(-0.0f, -0.0f, -0.0f, m[i][3]));
        _mm_storeu_ps(r.m[i], sum);
    }
    return r;
}
