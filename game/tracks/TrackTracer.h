#pragma once
// Shows the player the track before the first train rolls in: a "Tracer"
// effect runs along every route from the starts to the ends, and at every
// fork a new one takes the other leg. A tracer that runs off an end hands
// its trail to the scene to fade out. The scene's setup makes one, asks
// IsDone at every step and then lets it go; until the scene deletes it the
// game may not progress. Main thread only.
#include "animation/EffectEmitter.h"
#include "game/tracks/GameObject.h"
#include "game/tracks/MemberRenderCommand.h"
#include "game/tracks/TrackPos.h"

#include <vector>

class RenderQueue;
class Track;
class TrackSection;
template <class T>
class GameVarStreamableType;

// "TrackTracerSpeed": track units a second.
extern GameVarStreamableType<float> gv_trackTracerSpeed;

class TrackTracer : public GameObject
{
public:
    // One moving effect; whoever makes it starts the effect.
    class Tracer
    {
    public:
        // On the section's first vertex.
        explicit Tracer(const TrackSection* section);

        TrackPos m_trackPos;
        EffectEmitter m_emitter;
        // How far it has run, to stop one that goes round a loop for ever.
        float m_distanceRun = 0.0f;
    };

    using TrackTracerDrawRenderCommand = MemberRenderCommand<TrackTracer>;

    // A tracer for every entry of the track's starting order.
    explicit TrackTracer(const Track* track);
    // The effects still running end at once.
    ~TrackTracer() override;
    TrackTracer(const TrackTracer&) = delete;
    TrackTracer& operator=(const TrackTracer&) = delete;

    void EnqueueDraw(RenderQueue& queue) const override;
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_shouldDestroy; }
    bool CanGameProgress() const override { return false; }

    void Draw() const;
    bool IsDone() const { return m_isDone; }
    void SetShouldDestroy() { m_shouldDestroy = true; }

    const std::vector<Tracer*>& GetTracers() const { return m_tracers; }

private:
    static Tracer* StartTracer(const TrackSection* section);
    // The fork's other leg when a tracer just went from the fork's junction
    // into one of its legs, else null.
    static const TrackSection* FindOtherLeg(const TrackSection* from, const TrackSection* to);

    std::vector<Tracer*> m_tracers;
    const Track* m_track;
    bool m_isDone = false;
    bool m_shouldDestroy = false;
    // Every section's length added up: no route to an end runs further.
    float m_trackLength = 0.0f;
};
