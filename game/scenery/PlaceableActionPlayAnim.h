#pragma once
#include "game/scenery/PlaceableAction.h"

class AnimSequence;

// Switches the placeable to a sequence from its start and, once it has
// played out or the time allowed is up, back to the sequence it showed
// before. A negative maximum allows the sequence's own length (frames over
// rate), which is what ends a looping one.
class PlaceableActionPlayAnim : public PlaceableAction
{
public:
    PlaceableActionPlayAnim(Placeable& placeable, const AnimSequence& sequence, float maximumSecondsToPlay);

    void Begin() override;
    void Update(double deltaSeconds) override;
    // A placeable that had no animation before completes at once: its new
    // one then simply plays on.
    bool IsComplete() const override { return m_previousSequence == nullptr; }

private:
    const AnimSequence& m_sequence;
    float m_maximumSecondsToPlay;
    const AnimSequence* m_previousSequence = nullptr;
    double m_remainingSeconds = -1.0;
};
