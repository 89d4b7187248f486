#pragma once
#include "game/scenery/PlaceableAction.h"

// Waits a random time between the minimum and the maximum, in seconds.
class PlaceableActionWait : public PlaceableAction
{
public:
    PlaceableActionWait(Placeable& placeable, float minimumSeconds, float maximumSeconds);

    void Begin() override;
    void Update(double deltaSeconds) override;
    bool IsComplete() const override;

private:
    float m_minimumSeconds;
    float m_maximumSeconds;
    double m_remainingSeconds = 0.0;
};
