#pragma once
#include "core/Vector3.h"

// One point of the track graph. The last vertex of a section and the first of
// the next are usually the same object, so a speed given to one is the speed
// of both. The track owns every vertex.
class TrackVert
{
public:
    explicit TrackVert(const Vector3& position) : m_position(position) {}

    const Vector3& GetPosition() const { return m_position; }
    float GetSpeed() const { return m_speed; }
    bool IsSpeedSetByUser() const { return m_isSpeedSetByUser; }
    // Unset speeds are 0 until defaults or interpolation fill them.
    bool IsSpeedKnown() const { return m_isSpeedSetByUser || m_speed != 0.0f; }

    // A speed the gameplay data names for this vertex.
    void UserSetSpeed(float speed)
    {
        m_speed = speed;
        m_isSpeedSetByUser = true;
    }
    // A speed worked out by defaults or interpolation.
    void SetDerivedSpeed(float speed)
    {
        m_speed = speed;
        m_isSpeedSetByUser = false;
    }

private:
    Vector3 m_position;
    float m_speed = 0.0f;
    bool m_isSpeedSetByUser = false;
};
