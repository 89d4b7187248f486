/*
 * Counts down a random time and leaves the placeable as it is.
 */
#include "game/scenery/PlaceableActionWait.h"

#include "core/Random.h"

PlaceableActionWait::PlaceableActionWait(Placeable& placeable, float minimumSeconds, float maximumSeconds)
    : PlaceableAction(placeable), m_minimumSeconds(minimumSeconds), m_maximumSeconds(maximumSeconds)
{
}

void PlaceableActionWait::Begin()
{
    // Minimum 2, maximum 6 and a draw of 0.25 wait 3 seconds; equal bounds wait exactly that long.
    m_remainingSeconds = m_minimumSeconds + (m_maximumSeconds - m_minimumSeconds) * RandomFloat();
}

void PlaceableActionWait::Update(double deltaSeconds)
{
    m_remainingSeconds -= deltaSeconds;
}

bool PlaceableActionWait::IsComplete() const
{
    return m_remainingSeconds <= 0.0;
}
