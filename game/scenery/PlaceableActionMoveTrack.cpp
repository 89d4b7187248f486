/*
 * Carries a placeable along a track path while blending two offsets from it. Begin measures how
 * far the placeable stands from the path's start and draws the end offset and the speed; Update
 * moves the track position and weighs both offsets by the share of the path still ahead.
 */
#include "game/scenery/PlaceableActionMoveTrack.h"

#include "core/Random.h"
#include "game/scenery/Placeable.h"

#include <cmath>

// The length is read through m_data, so m_data must stay declared before m_inversePathLength.
PlaceableActionMoveTrack::PlaceableActionMoveTrack(Placeable& placeable, const Data& data)
    : PlaceableAction(placeable), m_data(data), m_inversePathLength(1.0f / GetLengthAhead(data.m_startPos))
{
}

float PlaceableActionMoveTrack::GetLengthAhead(const TrackPos& pos) const
{
    return m_data.m_isBackward ? pos.GetLengthToStart() : pos.GetLengthToEnd();
}

void PlaceableActionMoveTrack::Begin()
{
    m_currentPos = m_data.m_startPos;
    const Vector2 position = m_placeable.GetPosition();
    // A placeable at exactly (0, 0) keeps the offset of its last walk.
    if (position != Vector2(0.0f, 0.0f)) {
        m_startOffset = position - m_currentPos.GetPosition();
        // With a random offset of 10, standing (3, 4) off gives 25, not above 100, and is kept; an
        // offset of 0 snaps any distance.
        const float lengthSquared = m_startOffset.x * m_startOffset.x + m_startOffset.y * m_startOffset.y;
        if (lengthSquared > m_data.m_randomOffset * m_data.m_randomOffset)
            m_startOffset = Vector2(0.0f, 0.0f);
    }
    m_placeable.SetPosition(m_currentPos.GetPosition() + m_startOffset);
    // Without an offset these two draws are skipped, and the speed takes the first.
    if (m_data.m_randomOffset > 0.0f) {
        const float angle = 6.2831855f * RandomFloat();
        m_randomOffsetVector = Vector2(std::cos(angle), std::sin(angle)) * (m_data.m_randomOffset * RandomFloat());
    }
    m_speedModifier = m_data.m_minimumSpeedModifier +
                      (m_data.m_maximumSpeedModifier - m_data.m_minimumSpeedModifier) * RandomFloat();
}

void PlaceableActionMoveTrack::Update(double deltaSeconds)
{
    float distance = static_cast<float>(deltaSeconds) * m_currentPos.GetSpeed() * m_speedModifier;
    if (m_data.m_isBackward)
        distance = -distance;
    m_currentPos.Move(distance);
    // 1 at the start of the walk, 0 at its end.
    const float ahead = GetLengthAhead(m_currentPos) * m_inversePathLength;
    // With 50 of 200 left, ahead is 0.25: a quarter of the start offset plus three quarters of the
    // random one.
    m_placeable.SetPosition(m_currentPos.GetPosition() + m_startOffset * ahead +
                            m_randomOffsetVector * (1.0f - ahead));
}

bool PlaceableActionMoveTrack::IsComplete() const
{
    return m_currentPos.IsOffStart() || m_currentPos.IsOffEnd();
}
