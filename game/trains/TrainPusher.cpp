/*
 * Drives the pusher's animations with a state machine that follows the sign of its velocity. When
 * the direction turns, the current clip is first played to its end in a shared waiting state,
 * which holds one event for moving backwards and one for moving forwards. Pushed back, the pusher
 * goes from walking through losing control to sliding; pulled forwards again, it recovers and then
 * walks. Dying interrupts each of these states and ends in the dead state.
 */
#include "game/trains/TrainPusher.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"

namespace
{
const char* GetWalkAnim(bool isFinal)
{
    return isFinal ? "PusherFinalWalk" : "PusherWalk";
}

const char* GetBackAnim1(bool isFinal)
{
    return isFinal ? "PusherFinalPushBack1" : "PusherPushBack1";
}

const char* GetBackAnim2(bool isFinal)
{
    return isFinal ? "PusherFinalPushBack2" : "PusherPushBack2";
}

const char* GetBackAnim3(bool isFinal)
{
    return isFinal ? "PusherFinalPushBack3" : "PusherPushBack3";
}

const char* GetDeathAnim(bool isFinal)
{
    return isFinal ? "PusherFinalDeath" : "PusherDeath";
}
}

TrainPusher::TrainPusher(bool isFinal) : m_stateMachine(PUSHER_STATE_MOVING_FORWARD), m_isFinal(isFinal)
{
    using P = TrainPusher;
    // Losing control and recovering have no update method, because their entry methods go straight
    // on to the waiting state.
    m_stateMachine.addEntryMethod(PUSHER_STATE_MOVING_FORWARD, &P::BeginMovingForward);
    m_stateMachine.addEntryMethod(PUSHER_STATE_LOSING_CONTROL, &P::BeginLosingControl);
    m_stateMachine.addEntryMethod(PUSHER_STATE_SLIDING, &P::BeginSliding);
    m_stateMachine.addEntryMethod(PUSHER_STATE_RECOVERING, &P::BeginRecovering);
    m_stateMachine.addEntryMethod(PUSHER_STATE_WAITING_FOR_ANIM, &P::BeginWaitingForAnim);
    m_stateMachine.addEntryMethod(PUSHER_STATE_DYING, &P::BeginDying);
    m_stateMachine.addUpdateMethod(PUSHER_STATE_MOVING_FORWARD, &P::MovingForwardUpdate);
    m_stateMachine.addUpdateMethod(PUSHER_STATE_SLIDING, &P::SlidingUpdate);
    m_stateMachine.addUpdateMethod(PUSHER_STATE_WAITING_FOR_ANIM, &P::WaitingForAnimUpdate);
    m_stateMachine.addUpdateMethod(PUSHER_STATE_DYING, &P::DyingUpdate);

    // These four events lead out of the waiting state alone; WaitForAnim picks which two of them
    // can end a given wait.
    m_stateMachine.addEventMethod(PUSHER_EVENT_MOVE_FORWARD, PUSHER_STATE_WAITING_FOR_ANIM,
                                  PUSHER_STATE_MOVING_FORWARD, nullptr);
    m_stateMachine.addEventMethod(PUSHER_EVENT_LOSE_CONTROL, PUSHER_STATE_WAITING_FOR_ANIM,
                                  PUSHER_STATE_LOSING_CONTROL, nullptr);
    m_stateMachine.addEventMethod(PUSHER_EVENT_SLIDE, PUSHER_STATE_WAITING_FOR_ANIM, PUSHER_STATE_SLIDING, nullptr);
    m_stateMachine.addEventMethod(PUSHER_EVENT_RECOVER, PUSHER_STATE_WAITING_FOR_ANIM, PUSHER_STATE_RECOVERING,
                                  nullptr);
    // Dying and dead are left out, so a second call of Die has no transition to take and does not
    // restart the death animation.
    for (PusherStates state : {PUSHER_STATE_MOVING_FORWARD, PUSHER_STATE_LOSING_CONTROL, PUSHER_STATE_SLIDING,
                               PUSHER_STATE_RECOVERING, PUSHER_STATE_WAITING_FOR_ANIM})
        m_stateMachine.addEventMethod(PUSHER_EVENT_DIE, state, PUSHER_STATE_DYING, nullptr);
    // No transition leads out of the dead state.
    m_stateMachine.addEventMethod(PUSHER_EVENT_DEATH_FINISHED, PUSHER_STATE_DYING, PUSHER_STATE_DEAD, nullptr);
    for (PusherStates state : {PUSHER_STATE_MOVING_FORWARD, PUSHER_STATE_LOSING_CONTROL, PUSHER_STATE_SLIDING,
                               PUSHER_STATE_RECOVERING})
        m_stateMachine.addEventMethod(PUSHER_EVENT_WAIT_FOR_ANIM, state, PUSHER_STATE_WAITING_FOR_ANIM, nullptr);

    // The other set first and its own last: every name is looked up while
    // the train is built, and the own walk is the one left playing.
    for (bool set : {!m_isFinal, m_isFinal}) {
        SetAnimation(GetDeathAnim(set));
        SetAnimation(GetBackAnim3(set));
        SetAnimation(GetBackAnim2(set));
        SetAnimation(GetBackAnim1(set));
        SetAnimation(GetWalkAnim(set));
    }
}

void TrainPusher::Die()
{
    m_stateMachine.event(PUSHER_EVENT_DIE, this);
}

void TrainPusher::DoUpdate(double)
{
    // The mover's update has already run in this frame, so the states judge its new velocity and
    // animation time.
    m_stateMachine.update(this);
}

void TrainPusher::OnAnimationLooped()
{
    // The other states go by frame numbers or the clip's end and must not be put back to the walk.
    if (GetState() != PUSHER_STATE_MOVING_FORWARD)
        return;
    SetAnimTime(0.0);
    SetAnimation(GetWalkAnim(m_isFinal));
}

unsigned TrainPusher::GetCurrentFrame() const
{
    // Without an animation the frame is 0, which lets the waiting state end at its next update.
    return m_animInstance ? m_animInstance->GetSequence()->GetFrame(m_animInstance->GetTime()) : 0;
}

void TrainPusher::SetAnimTime(double seconds)
{
    if (m_animInstance)
        m_animInstance->SetTime(seconds);
}

// Call this after the animation and its time are set, because entering the waiting state notes the
// current frame to compare with.
void TrainPusher::WaitForAnim(PusherEvents whenBackwards, PusherEvents whenForwards)
{
    m_eventWhenBackwards = whenBackwards;
    m_eventWhenForwards = whenForwards;
    m_stateMachine.event(PUSHER_EVENT_WAIT_FOR_ANIM, this);
}

void TrainPusher::BeginMovingForward()
{
    SetAnimation(GetWalkAnim(m_isFinal));
}

void TrainPusher::MovingForwardUpdate()
{
    // A velocity of exactly 0 keeps the pusher walking, just as it keeps a sliding one sliding.
    if (GetVelocity() < 0.0f)
        WaitForAnim(PUSHER_EVENT_LOSE_CONTROL, PUSHER_EVENT_MOVE_FORWARD);
}

void TrainPusher::BeginLosingControl()
{
    SetAnimation(GetBackAnim1(m_isFinal));
    // From its last frame, so that moving backwards plays it in reverse.
    if (m_animInstance) {
        const AnimSequence& sequence = *m_animInstance->GetSequence();
        // Frames divided by the rate give the clip's length: 12 frames at 24 a second make 0.5
        // seconds.
        SetAnimTime(sequence.GetFrameCount() / sequence.GetPlaybackRate());
    }
    // If the pusher is pushed forwards before the clip has run back, it returns to walking without
    // sliding.
    WaitForAnim(PUSHER_EVENT_SLIDE, PUSHER_EVENT_MOVE_FORWARD);
}

void TrainPusher::BeginSliding()
{
    SetAnimation(GetBackAnim2(m_isFinal));
    SetAnimTime(0.0);
}

void TrainPusher::SlidingUpdate()
{
    // The slide clip still plays out before recovery starts; turning backwards in that time leads
    // into the slide again.
    if (GetVelocity() > 0.0f)
        WaitForAnim(PUSHER_EVENT_SLIDE, PUSHER_EVENT_RECOVER);
}

void TrainPusher::BeginRecovering()
{
    SetAnimation(GetBackAnim3(m_isFinal));
    SetAnimTime(0.0);
    WaitForAnim(PUSHER_EVENT_SLIDE, PUSHER_EVENT_MOVE_FORWARD);
}

void TrainPusher::BeginWaitingForAnim()
{
    // A frame left from an earlier wait could pass for a wrap: with 7 remembered, a clip now at 3
    // and moving forwards would end the wait at once.
    m_lastFrame = GetCurrentFrame();
}

// The velocity is read anew at each update, so the direction at the moment the clip ends chooses
// the event, not the one at the start of the wait.
void TrainPusher::WaitingForAnimUpdate()
{
    const unsigned frame = GetCurrentFrame();
    if (GetVelocity() < 0.0f) {
        // Playing in reverse, the clip is done at frame 0. A long step can jump over it, and then
        // the number rises instead: from 2 to 9 in a clip of 10 frames.
        if (frame == 0 || frame > m_lastFrame)
            m_stateMachine.event(m_eventWhenBackwards, this);
        else
            m_lastFrame = frame;
        return;
    }
    // The count of 1 fits the frame 0 reported without an animation, so the test below passes at
    // once.
    const unsigned frameCount = m_animInstance ? m_animInstance->GetSequence()->GetFrameCount() : 1;
    // The mirror case, which also covers a velocity of 0: the last frame, or a number that falls,
    // such as from 8 to 1, means the clip has reached its end.
    if (frame == frameCount - 1 || frame < m_lastFrame)
        m_stateMachine.event(m_eventWhenForwards, this);
    else
        m_lastFrame = frame;
}

void TrainPusher::BeginDying()
{
    SetAnimation(GetDeathAnim(m_isFinal));
    // The end of dying is judged by the clip's time, so it has to count from the start.
    SetAnimTime(0.0);
    if (m_animInstance)
        m_animInstance->Start(true);
}

void TrainPusher::DyingUpdate()
{
    // Without a death animation there is nothing to wait for.
    if (!m_animInstance || m_animInstance->GetSequence()->HasFinishedPlaying(m_animInstance->GetTime()))
        m_stateMachine.event(PUSHER_EVENT_DEATH_FINISHED, this);
}
