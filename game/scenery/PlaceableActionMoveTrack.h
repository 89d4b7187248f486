#pragma once
#include "core/Vector2.h"
#include "game/scenery/PlaceableAction.h"
#include "game/tracks/TrackPos.h"

// Walks the placeable along the track from a start position to the track's
// end (or, backward, to its start) at the track's speed times a random
// modifier. A placeable that begins within the random offset of the path
// keeps its offset and drifts to a random offset by the end; one farther
// away is snapped onto the path.
class PlaceableActionMoveTrack : public PlaceableAction
{
public:
    struct Data
    {
        TrackPos m_startPos;
        float m_randomOffset = 0.0f;
        bool m_isBackward = false;
        float m_minimumSpeedModifier = 1.0f;
        float m_maximumSpeedModifier = 1.0f;
    };

    PlaceableActionMoveTrack(Placeable& placeable, const Data& data);

    void Begin() override;
    void Update(double deltaSeconds) override;
    bool IsComplete() const override;

    const Data& GetData() const { return m_data; }

private:
    // Left to walk from the position, to the track's start or end.
    float GetLengthAhead(const TrackPos& pos) const;

    Data m_data;
    float m_inversePathLength;
    TrackPos m_currentPos;
    float m_speedModifier = 1.0f;
    Vector2 m_startOffset = Vector2(0.0f, 0.0f);
    Vector2 m_randomOffsetVector = Vector2(0.0f, 0.0f);
};
