/*
 * Puts a mover at the end of the track, locks the switches on the way there, then drives it by a
 * signed velocity and counts destroyed balls.
 */
#include "game/scenery/Scorpion.h"

#include "console/GameVarStreamableType.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "sound/SoundSystem2D.h"

#include <string>

GameVarFloat gv_scorpionVelocity("ScorpionVelocity", -1000.0f, GameVar::ARCHIVE, "Train velocity of a scorpion");

namespace
{
// Made once: the destructor stops the scuttle without needing memory.
const std::string MOVE_SOUND = "ScorpionMove";
}

Scorpion::Scorpion(int maxBallsToDestroy, const TrackPos& start, Track& track)
    : TrackMover("ScorpionTracer"), m_track(track), m_maxBallsToDestroy(maxBallsToDestroy)
{
    SetAnimation("ScorpionMove");
    theSoundSystem2D->Play(MOVE_SOUND);

    TrackPos end = start;
    end.Move(end.GetLengthToEnd());
    SetTrackPos(end);
    // Read once, at creation; a later change of the variable does not reach this scorpion here.
    SetVelocity(gv_scorpionVelocity.Get());

    // The sweep leaves its target where it stopped: the mover keeps the end.
    TrackPos reached = end;
    if (!m_track.SweepPosThroughSwitches(*this, start, reached, Track::SWEEP_TRY_LOCK))
        theLog->Printf(Rgba::RED, "Tried to start a scorpion from some place that wasn't the end\n");
}

Scorpion::~Scorpion()
{
    theSoundSystem2D->Stop(MOVE_SOUND);
    m_track.ReleaseAllSwitchLocks(*this);
}

void Scorpion::Update(double deltaSeconds)
{
    TrackMover::Update(deltaSeconds);
    TrackPos next = m_trackPos;
    // At -1000, a step of 0.02 seconds moves it 20 units towards the start.
    next.Move(static_cast<float>(deltaSeconds) * GetVelocity());
    SetTrackPos(next);
}

// Does not compare the count with the maximum; only SetFinished ends the scorpion.
void Scorpion::OnBallDestroyed()
{
    ++m_numBallsDestroyed;
    theSoundSystem2D->Play("CollapseScarab");
}
