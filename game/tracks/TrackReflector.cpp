/*
 * Runs a reflector on the track: a line segment drawn through one of three animations and driven
 * by a state machine. The "SpawnReflectors" event and OnHit push it forward from outside, while
 * Update lets the spawning and hit states notice that their animation has ended and send the event
 * that leads to idle. Each transition restarts its animation and makes it the current one, which
 * Draw shows at the centre, scale and mirroring worked out once in the constructor.
 */
#include "game/tracks/TrackReflector.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "game/tracks/MemberRenderCommand.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"

#include <vector>

namespace
{
void PlaySound(const char* name)
{
    NamedParams params;
    params.SetParam("Name", std::string(name));
    theEventSystem->Fire("PlaySound", &params);
}

// Shows the instance from its start; false when there is none.
bool Restart(AnimInstance* instance)
{
    if (!instance)
        return false;
    instance->SetTime(0.0);
    instance->Start(true);
    return true;
}

// A missing animation counts as finished, so the reflector still moves on to idle instead of
// staying in its state.
bool HasFinished(const AnimInstance* instance)
{
    return !instance || instance->GetSequence()->HasFinishedPlaying(instance->GetTime());
}
}

TrackReflector::TrackReflector(const std::string& name, const Vector2& first, const Vector2& second)
    : m_spawnAnim(theAnimSystem->Play("Reflector_Spawn", nullptr)),
      m_idleAnim(theAnimSystem->Play("Reflector_Idle", nullptr)),
      m_hitAnim(theAnimSystem->Play("Reflector_Hit", nullptr)), m_name(name),
      m_stateMachine(REFLECTOR_STATE_WAITING)
{
    std::vector<AnimSequence*> sequences;
    for (const AnimInstance* instance : {m_idleAnim, m_spawnAnim, m_hitAnim})
        if (instance)
            instance->GetListOfAnimations(sequences);
    for (const AnimSequence* sequence : sequences)
        sequence->MarkRegistered();

    // Each entry gives the event, the state it applies to, the state it leads to and the method
    // run. A hit is entered for idle and for hit itself, so a second hit during the animation
    // starts it again.
    m_stateMachine.addEventMethod(REFLECTOR_EVENT_START_SPAWNING, REFLECTOR_STATE_WAITING, REFLECTOR_STATE_SPAWNING,
                                  &TrackReflector::StartSpawning);
    m_stateMachine.addEventMethod(REFLECTOR_EVENT_SPAWN_FINISHED, REFLECTOR_STATE_SPAWNING, REFLECTOR_STATE_IDLE,
                                  &TrackReflector::ResetAndPlayIdleAnim);
    m_stateMachine.addEventMethod(REFLECTOR_EVENT_HIT, REFLECTOR_STATE_IDLE, REFLECTOR_STATE_HIT,
                                  &TrackReflector::ResetAndPlayHitAnim);
    m_stateMachine.addEventMethod(REFLECTOR_EVENT_HIT, REFLECTOR_STATE_HIT, REFLECTOR_STATE_HIT,
                                  &TrackReflector::ResetAndPlayHitAnim);
    m_stateMachine.addEventMethod(REFLECTOR_EVENT_HIT_FINISHED, REFLECTOR_STATE_HIT, REFLECTOR_STATE_IDLE,
                                  &TrackReflector::ResetAndPlayIdleAnim);
    // Spawning and hit end by themselves and need polling; waiting and idle last until an event
    // comes.
    m_stateMachine.addUpdateMethod(REFLECTOR_STATE_SPAWNING, &TrackReflector::ReflectorUpdateSpawn);
    m_stateMachine.addUpdateMethod(REFLECTOR_STATE_HIT, &TrackReflector::ReflectorUpdateHit);

    // The hit animation counts as finished until a hit restarts it.
    if (m_hitAnim)
        m_hitAnim->SetTime(9999999.0);

    // The segment must be set first, as direction, centre and scale are all derived from it.
    Init(first, second);
    EvaluateLineSegmentDirection();
    m_center = m_lineSegment.CalcPointForParametric(0.5f);
    const float length = m_lineSegment.extent.CalcLength();
    // A length of 75 draws at scale 1. A segment of 150 draws at scale 2, and its centre moves by
    // 20 towards smaller y.
    m_drawScale = Vector2(length / 75.0f, length / 75.0f);
    m_center.y -= 10.0f * m_drawScale.y;
    // The negative x scale mirrors the picture; y is left alone.
    if (m_direction == 0)
        m_drawScale.x = -m_drawScale.x;
    RegisterEvents();
}

TrackReflector::~TrackReflector()
{
    theAnimSystem->DestroyInstance(m_spawnAnim);
    theAnimSystem->DestroyInstance(m_idleAnim);
    theAnimSystem->DestroyInstance(m_hitAnim);
}

// The segment starts at the point with the greater y, whatever the order given: (0, 10) and (5,
// 30) give start (5, 30) and extent (-5, -20). At equal y the second point is the start, so there
// the order given decides the direction.
void TrackReflector::Init(const Vector2& first, const Vector2& second)
{
    const Vector2& start = first.y > second.y ? first : second;
    const Vector2& end = first.y > second.y ? second : first;
    m_lineSegment = LineSegment2(start, end - start);
}

// A vertical segment has an extent of 0 in x and falls under direction 1.
void TrackReflector::EvaluateLineSegmentDirection()
{
    m_direction = m_lineSegment.extent.x > 0.0f ? 0 : 1;
}

void TrackReflector::RegisterEvents()
{
    theEventSystem->Register("SpawnReflectors", EventSlot(this, &TrackReflector::OnStartSpawning));
}

void TrackReflector::OnStartSpawning(const NamedParams&)
{
    m_stateMachine.event(REFLECTOR_EVENT_START_SPAWNING, this);
}

void TrackReflector::OnHit()
{
    m_stateMachine.event(REFLECTOR_EVENT_HIT, this);
}

void TrackReflector::Update(double)
{
    // The highlight lasts until the next Update and has to be set again after it to stay on.
    m_isHighlighted = false;
    m_stateMachine.update(this);
}

// Without a spawn animation the current one is kept, and the next Update in this state goes on to
// idle.
void TrackReflector::StartSpawning()
{
    PlaySound("ReflectorSpawn");
    if (Restart(m_spawnAnim))
        m_currentAnim = m_spawnAnim;
}

void TrackReflector::ReflectorUpdateSpawn()
{
    if (HasFinished(m_spawnAnim))
        m_stateMachine.event(REFLECTOR_EVENT_SPAWN_FINISHED, this);
}

void TrackReflector::ResetAndPlayIdleAnim()
{
    if (Restart(m_idleAnim))
        m_currentAnim = m_idleAnim;
}

// Runs for a first hit and for one during the hit animation. The sound is played even when there
// is no animation to restart.
void TrackReflector::ResetAndPlayHitAnim()
{
    if (Restart(m_hitAnim))
        m_currentAnim = m_hitAnim;
    PlaySound("ReflectorBounce");
}

void TrackReflector::ReflectorUpdateHit()
{
    if (HasFinished(m_hitAnim))
        m_stateMachine.event(REFLECTOR_EVENT_HIT_FINISHED, this);
}

void TrackReflector::Draw(RenderQueue& queue) const
{
    using Command = MemberRenderCommand<TrackReflector>;
    // Draw is overloaded; the typed pointer selects the version without arguments.
    const Command::Operation draw = &TrackReflector::Draw;
    queue.Enqueue<Command>(*this, draw, RENDER_PASS_TRACK_OVERLAYS, 0.0f, "Reflectors");
}

void TrackReflector::Draw() const
{
    // With no current animation or no texture, nothing is drawn.
    const Texture* texture = m_currentAnim ? m_currentAnim->GetTexture() : nullptr;
    if (texture)
        theRenderer->DrawTexturedRectCentered2d(*texture, m_center, texture->GetSize(), m_rotation, m_drawScale,
                                                Rgba::WHITE);
}

// The start is purple and the end white, so the segment's direction can be read on screen.
void TrackReflector::DebugDraw() const
{
    const Vector2 end = m_lineSegment.start + m_lineSegment.extent;
    theRenderer->DrawGradientCircle2d(m_lineSegment.start, 3.0f, Rgba::PURPLE, Rgba::PURPLE, -1);
    theRenderer->DrawGradientCircle2d(end, 3.0f, Rgba::WHITE, Rgba::WHITE, -1);
    theRenderer->DrawVector2d(m_lineSegment.start, end, Rgba::PURPLE, Rgba::WHITE, 1.0f);
}
