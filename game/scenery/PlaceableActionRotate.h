#pragma once
#include "game/scenery/PlaceableAction.h"

// Turns the placeable by a random angle between the minimum and the maximum
// at a steady speed. An oscillation swings on past the start to the other
// side by a fresh random angle and then back to the start. Counterclockwise
// turns come with negative degrees.
class PlaceableActionRotate : public PlaceableAction
{
public:
    struct Data
    {
        float m_minimumDegrees = 0.0f;
        float m_maximumDegrees = 0.0f;
        float m_degreesPerSecond = 1.0f;
        bool m_isOscillating = false;
    };

    PlaceableActionRotate(Placeable& placeable, const Data& data);

    void Begin() override;
    void Update(double deltaSeconds) override;
    bool IsComplete() const override;

    const Data& GetData() const { return m_data; }

private:
    enum Stage
    {
        STAGE_FIRST_SWING = 0,
        STAGE_SWING_BEYOND_START = 1,
        STAGE_SWING_BACK = 2,
        STAGE_DONE = 3,
    };

    float PickDegrees() const;

    Data m_data;
    float m_startDegrees = 0.0f;
    float m_fromDegrees = 0.0f;
    float m_targetDegrees = 0.0f;
    Stage m_stage = STAGE_FIRST_SWING;
};
