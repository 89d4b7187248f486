/*
 * Keeps a ball's real place on the track apart from where it is drawn: a struck-in ball starts
 * with an offset back to the shot, and shrinking that offset drives the insertion progress. The
 * progress in turn scales the room the ball takes and its drawn size.
 */
#include "game/trains/TrainBall.h"

#include "game/shooter/BallProjectile.h"
#include "game/tracks/TrackPos.h"
#include "graphics/RendererSubsystem.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr float INSERTION_SPEED = 200.0f;
}

TrainBall::TrainBall(const GamePieceFlavor& flavor) : m_flavor(flavor)
{
    SetAnimation(m_flavor.GetAnimName(GamePieceFlavor::BallRoll));
}

TrainBall::TrainBall(const BallProjectile& shot, const TrackPos& pos, int numReflectorsHit)
    : m_flavor(shot.GetFlavor()), m_insertionProgress(0.0f), m_numReflectorsHit(numReflectorsHit)
{
    SetAnimation(m_flavor.GetAnimName(GamePieceFlavor::BallRoll));
    SetTrackPos(pos);
    // Needs the track place set just above, since the offset is measured from it.
    m_drawOffset = shot.GetPosition() - GetPos();
}

void TrainBall::AdvanceInsertion(float deltaSeconds)
{
    const float step = INSERTION_SPEED * deltaSeconds;
    const float length = m_drawOffset.CalcLength();
    // Also catches an offset of zero length, which the division below could not take.
    if (step >= length) {
        m_drawOffset = Vector2::ZERO;
        m_insertionProgress = 1.0f;
        return;
    }
    m_drawOffset = m_drawOffset - m_drawOffset * (step / length);
    // Uses the track's scale, not GetScale(), which is 0 at the start. With a diameter of 40, an
    // offset of 50 clamps to progress 0 and one of 10 gives 0.75.
    const float ratio = std::clamp(m_drawOffset.CalcLength() / (2.0f * GetTrackPos().GetScale() * m_radius), 0.0f, 1.0f);
    m_insertionProgress = 1.0f - ratio;
}

void TrainBall::SetFlavor(const GamePieceFlavor& flavor)
{
    m_flavor = flavor;
    SetAnimation(m_flavor.GetAnimName(GamePieceFlavor::BallRoll));
}

float TrainBall::GetScale() const
{
    return m_insertionProgress * TrackMover::GetDrawScale();
}

float TrainBall::GetDrawScale() const
{
    // At track scale 0.8 and progress 0.5 this gives 0.9, while GetScale() gives 0.4.
    return 1.0f + (TrackMover::GetDrawScale() - 1.0f) * m_insertionProgress;
}

float TrainBall::GetAnimationRadiusMovementModifier() const
{
    return 3.1415927f;
}

bool TrainBall::DoesMatchBall(const TrainBall& ball) const
{
    return DoesPullBall(ball) && !m_isOrphanedFromPusher && !ball.m_isOrphanedFromPusher;
}

bool TrainBall::DoesPullBall(const TrainBall& ball) const
{
    return ball.GetFlavor().DoesMatch(GetFlavor());
}

void TrainBall::SetTrackPos(const TrackPos& pos)
{
    // A place off the track has no section to enter.
    if (!IsHidden() && pos.GetTrackSection())
        CheckTrackPosMoveForEvent("OnBallEnter", "OnBallExit", GetTrackPos(), pos);
    TrackMover::SetTrackPos(pos);
}

void TrainBall::DebugDraw() const
{
    if (!m_isOrphanedFromPusher)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", 1);
    theRenderer->XYPrintString(GetPos() + Vector2::ONE, text, Rgba::BLACK, 16.0f, 0.0f);
    theRenderer->XYPrintString(GetPos(), text, Rgba::RED, 16.0f, 0.0f);
}
