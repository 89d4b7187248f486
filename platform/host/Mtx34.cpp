#include "platform/host/Mtx34.h"

#include <cmath>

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
    Mtx34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
            if (j == 3)
                sum += m[i][3];
            r.m[i][j] = sum;
        }
    }
    return r;
}
