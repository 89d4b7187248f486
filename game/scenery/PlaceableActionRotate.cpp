/*
 * Turns a placeable in up to three swings, each from m_fromDegrees to m_targetDegrees. Begin sets
 * up the first; Update works out the progress from the placeable's present rotation and, on
 * reaching a target, sets the next swing or ends. An oscillation starting at 10 that draws 30 and
 * then 20 goes to 40, to -10 and back to 10.
 */
#include "game/scenery/PlaceableActionRotate.h"

#include "core/Random.h"
#include "game/scenery/Placeable.h"

#include <cmath>

PlaceableActionRotate::PlaceableActionRotate(Placeable& placeable, const Data& data)
    : PlaceableAction(placeable), m_data(data)
{
}

float PlaceableActionRotate::PickDegrees() const
{
    return m_data.m_minimumDegrees + (m_data.m_maximumDegrees - m_data.m_minimumDegrees) * RandomFloat();
}

void PlaceableActionRotate::Begin()
{
    m_startDegrees = m_placeable.GetRotationDegrees();
    m_fromDegrees = m_startDegrees;
    const float degrees = PickDegrees();
    m_stage = STAGE_FIRST_SWING;
    m_targetDegrees = m_fromDegrees + degrees;
}

void PlaceableActionRotate::Update(double deltaSeconds)
{
    const float step = static_cast<float>(deltaSeconds) * m_data.m_degreesPerSecond;
    // A swing of no width counts as finished, which avoids dividing by zero. From 0 to 40,
    // standing at 10 with a step of 2, the progress is 12 / 40 = 0.3 and the new rotation 12.
    const float span = std::fabs(m_targetDegrees - m_fromDegrees);
    // The progress comes from where the placeable stands, so the swing
    // resumes from any turn made meanwhile.
    const float progress =
        span == 0.0f ? 1.0f : (std::fabs(m_placeable.GetRotationDegrees() - m_fromDegrees) + step) / span;
    float rotation = m_fromDegrees * (1.0f - progress) + m_targetDegrees * progress;
    if (progress >= 1.0f) {
        // Landing exactly on the target drops the overshoot and lets the next swing start with no
        // progress.
        rotation = m_targetDegrees;
        switch (m_stage) {
        case STAGE_FIRST_SWING:
            if (m_data.m_isOscillating) {
                m_fromDegrees = m_targetDegrees;
                m_targetDegrees = m_startDegrees - PickDegrees();
                m_stage = STAGE_SWING_BEYOND_START;
            } else {
                m_stage = STAGE_DONE;
            }
            break;
        case STAGE_SWING_BEYOND_START:
            m_fromDegrees = m_targetDegrees;
            m_targetDegrees = m_startDegrees;
            m_stage = STAGE_SWING_BACK;
            break;
        case STAGE_SWING_BACK:
        case STAGE_DONE:
            m_stage = STAGE_DONE;
            break;
        }
    }
    m_placeable.SetRotationDegrees(rotation);
}

bool PlaceableActionRotate::IsComplete() const
{
    return m_stage == STAGE_DONE && m_placeable.GetRotationDegrees() >= m_targetDegrees;
}
