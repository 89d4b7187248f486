#pragma once
// The creature that pushes a train from behind. Its animations are driven
// by the distance it moves (the train sets its velocity every frame); a
// small state machine changes them only when the current one has reached
// its end in the direction of movement, so one flows into the next: it
// walks while the train moves forward, loses control, slides and recovers
// while a chain reaction drags the train back, and plays its death once its
// train is used up, after which it asks to be destroyed. The pusher of a
// level's final train uses a second set of animations.
#include "game/trains/TrainPiece.h"
#include "statemachine/StateMachine.h"

class TrainPusher : public TrainPiece
{
public:
    enum PusherStates
    {
        PUSHER_STATE_MOVING_FORWARD = 0,
        PUSHER_STATE_LOSING_CONTROL = 1,
        PUSHER_STATE_SLIDING = 2,
        PUSHER_STATE_RECOVERING = 3,
        PUSHER_STATE_WAITING_FOR_ANIM = 4,
        PUSHER_STATE_DYING = 5,
        PUSHER_STATE_DEAD = 6,
    };

    enum PusherEvents
    {
        PUSHER_EVENT_MOVE_FORWARD = 0,
        PUSHER_EVENT_LOSE_CONTROL = 1,
        PUSHER_EVENT_SLIDE = 2,
        PUSHER_EVENT_RECOVER = 3,
        PUSHER_EVENT_DIE = 4,
        PUSHER_EVENT_DEATH_FINISHED = 5,
        PUSHER_EVENT_WAIT_FOR_ANIM = 6,
    };

    // Looks up every animation of both sets, so that a level being loaded
    // registers them all, and starts walking with its own set's walk.
    explicit TrainPusher(bool isFinal);

    bool ShouldDestroy() const override { return GetState() == PUSHER_STATE_DEAD; }
    // A pusher shows no mirror image.
    const Texture* GetReflectionTexture() const override { return nullptr; }
    // Whatever the animation's pictures: a pusher always takes this room.
    float GetRadiusFromAnim() override { return 16.0f; }
    float GetAnimationRadiusMovementModifier() const override { return 2.0f; }
    // Each cycle of the walk may draw another of its variants.
    void OnAnimationLooped() override;
    bool IsPusher() const override { return true; }
    bool DoesPullBall(const TrainBall&) const override { return true; }
    // From any state but dying and dead.
    void Die() override;
    void DoUpdate(double deltaSeconds) override;

    PusherStates GetState() const { return m_stateMachine.m_currentState; }

private:
    void BeginMovingForward();
    void MovingForwardUpdate();
    void BeginLosingControl();
    void BeginSliding();
    void SlidingUpdate();
    void BeginRecovering();
    void BeginWaitingForAnim();
    void WaitingForAnimUpdate();
    void BeginDying();
    void DyingUpdate();

    // The frame shown now; 0 without an animation.
    unsigned GetCurrentFrame() const;
    void SetAnimTime(double seconds);
    // Waits for the animation's end in the direction of movement, then
    // sends the event of that direction.
    void WaitForAnim(PusherEvents whenBackwards, PusherEvents whenForwards);

    StateMachine<TrainPusher, PusherStates, 7, PusherEvents, 7> m_stateMachine;
    PusherEvents m_eventWhenBackwards = PUSHER_EVENT_MOVE_FORWARD;
    PusherEvents m_eventWhenForwards = PUSHER_EVENT_MOVE_FORWARD;
    unsigned m_lastFrame = 0;
    bool m_isFinal;
};
