#pragma once
#include "core/Vector2.h"
#include "game/scenery/PlaceableAction.h"

// Moves the placeable in a straight line from where it stands to the
// destination, or to a random point within the random offset of it, over a
// random time between the minimum and the maximum. No time at all still
// takes one tiny step, so the move ends at the first update.
class PlaceableActionTranslate : public PlaceableAction
{
public:
    struct Data
    {
        Vector2 m_destination = Vector2(0.0f, 0.0f);
        float m_randomOffset = 0.0f;
        float m_minimumTravelSeconds = 0.0f;
        float m_maximumTravelSeconds = 0.0f;
    };

    PlaceableActionTranslate(Placeable& placeable, const Data& data);

    void Begin() override;
    void Update(double deltaSeconds) override;
    bool IsComplete() const override { return m_remainingSeconds <= 0.0; }

    const Data& GetData() const { return m_data; }

private:
    Data m_data;
    Vector2 m_startPosition;
    Vector2 m_targetPosition;
    double m_inverseTravelSeconds = 0.0;
    double m_remainingSeconds = 0.0;
};
