/*
 * Rolls a spiked ball back to a stopping place, has trains lose the balls that touch it, and ends
 * in a single explosion. Update moves and clamps the ball, runs the blink timer and hands the
 * blocker to each train, which reports back through OnBallDestroyed. The handlers registered in
 * the constructor start and stop the blinking and set off the explosion, after which ShouldDestroy
 * tells the owner to remove it.
 */
#include "game/tracks/TrackBlocker.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/trains/Train.h"
#include "sound/SoundSystem2D.h"

#include <string>

namespace
{
// Where a new blocker stands in its section, and how far back it rolls.
constexpr float START_DISTANCE = 20.0f;
constexpr float LIMIT_DISTANCE = 28.0f;
constexpr float ROLL_VELOCITY = -30.0f;
constexpr float EXPLOSION_RADIUS = 100.0f;

// TrainsOf returns a reference, so the empty list has to outlive the call.
const std::vector<Train*> NO_TRAINS;

// The registration blocker has no list; an event reaching it finds no trains.
const std::vector<Train*>& TrainsOf(const std::vector<Train*>* trains)
{
    return trains ? *trains : NO_TRAINS;
}
}

TrackBlocker::TrackBlocker(const TrackSection* section, std::vector<Train*>* trains)
    : TrackMover(""), m_spikeEmitter(Vector2::ZERO, 0.0), m_trains(trains)
{
    SetAnimation("trainblocker");
    if (section) {
        TrackPos start(section);
        start.MoveAlongSection(START_DISTANCE);
        m_limitPos = start;
        m_limitPos.Move(-LIMIT_DISTANCE);
        SetTrackPos(start);
    }
    m_spikeEmitter.SetPosition(GetPos());
    m_spikeEmitter.PlayEffect("TrackBlocker_SpikeyBall", nullptr);
    SetVelocity(ROLL_VELOCITY);
    theEventSystem->Register("OnPowerupTrainBlockerExpire", EventSlot(this, &TrackBlocker::StopBlocking));
    theEventSystem->Register("SetTrainBlockerBlinkRate", EventSlot(this, &TrackBlocker::SetBlinkRate));
    theEventSystem->Register("TrainBlockerStopBlinking", EventSlot(this, &TrackBlocker::StopBlinking));
}

void TrackBlocker::Update(double deltaSeconds)
{
    TrackPos next = m_trackPos;
    next.Move(static_cast<float>(deltaSeconds) * GetVelocity());
    // The length is positive while the ball is ahead of the limit. From 3 units ahead, 0.2 seconds
    // at -30 would carry it 3 behind, so it is put on the limit instead.
    if (m_limitPos.GetLengthFrom(next, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES) <= 0.0f)
        next = m_limitPos;
    SetTrackPos(next);
    m_spikeEmitter.SetPosition(GetPos());
    m_spikeEmitter.AdvanceTime(deltaSeconds);
    TrackMover::Update(deltaSeconds);

    if (m_isBlinking) {
        m_blinkTimer -= deltaSeconds;
        // The timer starts at 0, so the first Update after SetBlinkRate turns the ball red at
        // once. A phase's overshoot is dropped, and one Update flips at most once, however long it
        // is.
        if (m_blinkTimer <= 0.0) {
            m_isBlinkOn = !m_isBlinkOn;
            m_blinkTimer = m_isBlinkOn ? m_blinkOnTime : m_blinkOffTime;
        }
    }
    for (Train* train : TrainsOf(m_trains))
        DestroyTouchingBallsInTrain(train);
}

Rgba TrackBlocker::GetTint(bool) const
{
    return m_isBlinkOn ? Rgba(255, 0, 0, 255) : TrackMover::GetTint(false);
}

void TrackBlocker::SetBlinkRate(const NamedParams& params)
{
    params.GetParam("BlinkOnTime", &m_blinkOnTime);
    params.GetParam("BlinkOffTime", &m_blinkOffTime);
    m_isBlinking = true;
}

void TrackBlocker::StopBlinking(const NamedParams&)
{
    m_isBlinking = false;
    m_isBlinkOn = false;
    // With the timer back at 0, the next blinking starts with red at once instead of waiting out
    // an old phase.
    m_blinkTimer = 0.0;
}

void TrackBlocker::DestroyTouchingBallsInTrain(Train* train)
{
    train->HandleTrackBlocker(*this);
}

void TrackBlocker::OnBallDestroyed()
{
    theSoundSystem2D->Play("Collapse1");
    theEventSystem->Fire("OnPowerupTrainBlockerDestroyedBall", nullptr);
}

void TrackBlocker::StopBlocking(const NamedParams&)
{
    // The scene fires the expiry itself while it wins, perhaps after the
    // power-up did: a blocker explodes once.
    if (m_shouldDestroy)
        return;
    // Set before the events and blasts below, so an expiry fired from inside them returns at once.
    m_shouldDestroy = true;
    SetVelocity(0.0f);
    NamedParams params;
    params.SetParam("Position", GetPos());
    params.SetParam("EffectName", std::string("TrackBlocker_explode"));
    theEventSystem->Fire("PlayEffect", &params);
    theSoundSystem2D->Play("CollapseFireball");
    for (Train* train : TrainsOf(m_trains))
        train->DestroyAllPiecesAroundPointRadius(GetPos(), EXPLOSION_RADIUS);
}
