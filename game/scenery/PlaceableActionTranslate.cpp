/*
 * Moves a placeable by blending its start and target positions with the share of travel time left.
 * Begin fixes both points and the time; Update only counts down, so a position set by others
 * meanwhile is overwritten.
 */
#include "game/scenery/PlaceableActionTranslate.h"

#include "core/Random.h"
#include "game/scenery/Placeable.h"

#include <algorithm>
#include <cmath>

PlaceableActionTranslate::PlaceableActionTranslate(Placeable& placeable, const Data& data)
    : PlaceableAction(placeable), m_data(data)
{
}

void PlaceableActionTranslate::Begin()
{
    m_startPosition = m_placeable.GetPosition();
    m_targetPosition = m_data.m_destination;
    if (m_data.m_randomOffset > 0.0f) {
        const float angle = 6.2831855f * RandomFloat();
        m_targetPosition = m_targetPosition + Vector2(std::cos(angle), std::sin(angle)) *
                                                  (m_data.m_randomOffset * RandomFloat());
    }
    float travelSeconds = m_data.m_minimumTravelSeconds +
                          (m_data.m_maximumTravelSeconds - m_data.m_minimumTravelSeconds) * RandomFloat();
    // A time of zero has no finite inverse.
    if (travelSeconds <= 0.0f)
        travelSeconds = 1.0e-7f;
    m_remainingSeconds = travelSeconds;
    m_inverseTravelSeconds = 1.0 / m_remainingSeconds;
}

void PlaceableActionTranslate::Update(double deltaSeconds)
{
    // With 2 seconds to travel, 0.5 gone leaves 1.5 * 0.5 = 0.75 ahead, a quarter of the way done.
    // The clamp at 0 makes a late step land on the target.
    m_remainingSeconds -= deltaSeconds;
    // The share of the way still ahead.
    const float ahead = static_cast<float>(std::max(0.0, m_remainingSeconds * m_inverseTravelSeconds));
    m_placeable.SetPosition(m_startPosition * ahead + m_targetPosition * (1.0f - ahead));
}
