/*
 * Runs effects along the track at a set speed and splits them at forks until none is left. The
 * constructor works out the longest run allowed and starts the first tracers. Each Update then
 * moves them, starts more on the legs not taken, removes the finished ones and raises the done
 * flag once the list is empty. Drawing reads that same list.
 */
#include "game/tracks/TrackTracer.h"

#include "console/GameVarStreamableType.h"
#include "core/EraseAllNulls.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "game/tracks/EndOfTrackBlockerSwitch.h"
#include "game/tracks/HandOverEffects.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"

GameVarFloat gv_trackTracerSpeed("TrackTracerSpeed", 1000.0f, GameVar::ARCHIVE, "(No description)");

// The emitter takes its position from m_trackPos, so m_trackPos must stay declared before it:
// members are built in that order.
TrackTracer::Tracer::Tracer(const TrackSection* section)
    : m_trackPos(section), m_emitter(m_trackPos.GetPosition(), 0.0)
{
}

TrackTracer::TrackTracer(const Track* track) : m_track(track)
{
    for (const TrackSection* section : track->GetTrackSections())
        m_trackLength += section->GetLength();
    for (const TrackSection* section : track->GetStartingTrackSectionList())
        m_tracers.push_back(StartTracer(section));
}

TrackTracer::~TrackTracer()
{
    for (Tracer* tracer : m_tracers)
        delete tracer;
}

TrackTracer::Tracer* TrackTracer::StartTracer(const TrackSection* section)
{
    Tracer* tracer = new Tracer(section);
    tracer->m_emitter.PlayEffect("Tracer", nullptr);
    return tracer;
}

const TrackSection* TrackTracer::FindOtherLeg(const TrackSection* from, const TrackSection* to)
{
    if (!from || !to || to == from)
        return nullptr;
    // An end blocker's switch has no legs and a merge offers no choice, so neither starts a second
    // tracer.
    const TrackSwitch* trackSwitch = from->GetTrackSwitch();
    if (!trackSwitch || dynamic_cast<const EndOfTrackBlockerSwitch*>(trackSwitch) || !trackSwitch->IsFork())
        return nullptr;
    // Only into a leg of this fork. The legs are asked of the fork itself: a
    // leg that is also an ending section names its end blocker as its switch.
    const int leg = trackSwitch->FindLegSectionIndex(to);
    // 1 - leg swaps the two: leg 0 gives leg 1, and leg 1 gives leg 0.
    return leg < 0 ? nullptr : trackSwitch->GetLeg(1 - leg);
}

void TrackTracer::Update(double deltaSeconds)
{
    // New tracers wait here, because adding to m_tracers inside the loop could move its storage
    // under the iteration.
    std::vector<Tracer*> started;
    // At a speed of 1000, a step of 0.02 seconds moves each tracer 20 units.
    const float distance = static_cast<float>(deltaSeconds) * gv_trackTracerSpeed.Get();
    for (Tracer*& tracer : m_tracers) {
        tracer->m_emitter.AdvanceTime(deltaSeconds);
        const TrackSection* from = tracer->m_trackPos.GetTrackSection();
        tracer->m_trackPos.Move(distance);
        tracer->m_emitter.SetPosition(tracer->m_trackPos.GetPosition());
        if (const TrackSection* otherLeg = FindOtherLeg(from, tracer->m_trackPos.GetTrackSection()))
            started.push_back(StartTracer(otherLeg));

        tracer->m_distanceRun += distance;
        // Running off an end is the normal finish and is never counted as lost, however far the
        // tracer has run.
        const bool isLost = !tracer->m_trackPos.IsOffEnd() && tracer->m_distanceRun > m_trackLength;
        if (isLost) {
            const TrackSection* section = tracer->m_trackPos.GetTrackSection();
            theLog->Printf(Rgba::YELLOW, "Track tracer: stopped on section %s, which leads to no end of the track.\n",
                           section ? section->GetName().c_str() : "(none)");
        }
        if (isLost || tracer->m_trackPos.IsOffEnd()) {
            // The hand-over must come before the delete, which destroys the emitter.
            HandOverEffects(tracer->m_emitter);
            delete tracer;
            tracer = nullptr;
        }
    }
    // The done test comes after the new tracers are added, so a step that ends the last old tracer
    // but starts another does not finish the show.
    erase_all_nulls(m_tracers);
    m_tracers.insert(m_tracers.end(), started.begin(), started.end());
    if (m_tracers.empty())
        m_isDone = true;
}

void TrackTracer::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<TrackTracerDrawRenderCommand>(*this, &TrackTracer::Draw, RENDER_PASS_TRACK_EFFECTS, 2.0f,
                                                "Placeables");
}

void TrackTracer::Draw() const
{
    for (const Tracer* tracer : m_tracers)
        tracer->m_emitter.DrawVisibleAspects();
}
