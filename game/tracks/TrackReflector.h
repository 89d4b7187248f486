#pragma once
// A straight wall on the map off which shots bounce. The scene tests shots
// against its segment, tells it when it is hit and bounces them; the
// reflector's own part is its looks: spawning, idle and hit animations
// played at the segment's centre, scaled to its length (the art is drawn
// for 75 units) and mirrored to face the side the segment runs to.
//
// Made with its track on the scene loading thread; used on the main thread.
// Its handler of "SpawnReflectors" ends with it.
#include "core/EventTrackable.h"
#include "core/LineSegment2.h"
#include "core/Vector2.h"
#include "statemachine/StateMachine.h"

#include <string>

class AnimInstance;
class NamedParams;
class RenderQueue;

class TrackReflector : public EventTrackable
{
public:
    enum ReflectorStates
    {
        REFLECTOR_STATE_WAITING = 0,
        REFLECTOR_STATE_IDLE = 1,
        REFLECTOR_STATE_HIT = 2,
        REFLECTOR_STATE_SPAWNING = 3,
    };

    enum ReflectorEvents
    {
        REFLECTOR_EVENT_START_SPAWNING = 0,
        REFLECTOR_EVENT_SPAWN_FINISHED = 1,
        REFLECTOR_EVENT_HIT = 2,
        REFLECTOR_EVENT_HIT_FINISHED = 3,
    };

    TrackReflector(const std::string& name, const Vector2& first, const Vector2& second);
    ~TrackReflector();
    TrackReflector(const TrackReflector&) = delete;
    TrackReflector& operator=(const TrackReflector&) = delete;

    const std::string& GetName() const { return m_name; }
    // Starts at the end point with the larger y.
    LineSegment2 GetLineSegment() const { return m_lineSegment; }
    int GetDirection() const { return m_direction; }
    const Vector2& GetCenter() const { return m_center; }
    const Vector2& GetDrawScale() const { return m_drawScale; }
    ReflectorStates GetState() const { return m_stateMachine.m_currentState; }
    const AnimInstance* GetCurrentAnim() const { return m_currentAnim; }
    bool IsHighlighted() const { return m_isHighlighted; }

    void OnHit();
    void SetHighlighted(bool isHighlighted) { m_isHighlighted = isHighlighted; }
    // The step is not used: the animations run on the application clock.
    void Update(double deltaSeconds);

    void Draw(RenderQueue& queue) const;
    void Draw() const;
    void DebugDraw() const;

private:
    void RegisterEvents();
    void OnStartSpawning(const NamedParams& params);
    void Init(const Vector2& first, const Vector2& second);
    void EvaluateLineSegmentDirection();

    void StartSpawning();
    void ReflectorUpdateSpawn();
    void ResetAndPlayIdleAnim();
    void ResetAndPlayHitAnim();
    void ReflectorUpdateHit();

    AnimInstance* m_spawnAnim;
    AnimInstance* m_idleAnim;
    AnimInstance* m_hitAnim;
    AnimInstance* m_currentAnim = nullptr;
    float m_rotation = 0.0f;
    Vector2 m_center;
    Vector2 m_drawScale;
    LineSegment2 m_lineSegment;
    int m_direction = 0;
    std::string m_name;
    bool m_isHighlighted = false;
    StateMachine<TrackReflector, ReflectorStates, 4, ReflectorEvents, 4> m_stateMachine;
};
