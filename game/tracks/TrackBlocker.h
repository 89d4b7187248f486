#pragma once
// The spiked ball of the train-blocker power-up. The scene puts one a little
// way into every ending section of the track; each rolls back against the
// direction of travel to a fixed stopping place and destroys, one by one from
// the front, every ball of any train that touches it. While few balls are
// left it blinks red at the rate the power-up asks for, and when the
// power-up expires it explodes, clears the balls around it and asks to go.
// The scene updates, draws and deletes it, on the main thread.
#include "animation/EffectEmitter.h"
#include "game/tracks/TrackMover.h"
#include "game/tracks/TrackPos.h"

#include <vector>

class NamedParams;
class Train;
class TrackSection;

class TrackBlocker : public TrackMover
{
public:
    // Either may be null: the scene makes one without either while a level
    // loads, only so that its animation's frames are registered. The trains
    // are the scene's own list, read afresh at every use.
    TrackBlocker(const TrackSection* section, std::vector<Train*>* trains);

    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_shouldDestroy; }
    // Red while blinking on; the reflection flag changes nothing.
    Rgba GetTint(bool reflection) const override;
    float GetDepth() const override { return 2.0f; }
    float GetAnimationRadiusMovementModifier() const override { return 3.1415927f; }

    // The handlers of "OnPowerupTrainBlockerExpire", "SetTrainBlockerBlinkRate"
    // and "TrainBlockerStopBlinking".
    void StopBlocking(const NamedParams& params);
    void SetBlinkRate(const NamedParams& params);
    void StopBlinking(const NamedParams& params);

    void DestroyTouchingBallsInTrain(Train* train);
    // The train tells of every ball it destroyed on this blocker's account.
    void OnBallDestroyed();

    const TrackPos& GetLimitPos() const { return m_limitPos; }
    bool IsBlinkOn() const { return m_isBlinkOn; }

private:
    bool m_shouldDestroy = false;
    TrackPos m_limitPos;
    EffectEmitter m_spikeEmitter;
    std::vector<Train*>* m_trains;
    double m_blinkTimer = 0.0;
    double m_blinkOnTime = 0.0;
    double m_blinkOffTime = 0.0;
    bool m_isBlinkOn = false;
    bool m_isBlinking = false;
};
