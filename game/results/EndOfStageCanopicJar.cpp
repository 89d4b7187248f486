/*
 * Steers one jar through a one-way state machine: a pause, a timed flight, a hold until its
 * animation comes round to frame 0, then rest. Update stores the frame time in m_dt because the
 * state methods take no arguments, then runs the current state. The states share m_timer, which
 * counts down during the pause and up during the flight, and the flight writes the position and
 * scale that DrawWithColor reads. CanGameProgress uses the same state and timer to tell the owner
 * when another jar may start.
 */
#include "game/results/EndOfStageCanopicJar.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/Interpolate.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "game/tracks/MemberRenderCommand.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>

namespace
{
// Seconds of flight, not a fraction of it, before the next jar may go.
GameVarFloat gv_endOfStageCanopicJarHandoffTime("EndOfStageCanopicJarHandoffTime", 0.3f, GameVar::ARCHIVE);

// The jar shows where it came from for a moment before it leaves the HUD.
constexpr double SECONDS_BEFORE_MOVING = 0.5;
// Drawn through a scene's queue, above everything the scene draws.
constexpr int JAR_RENDER_PASS = 13;
constexpr float JAR_RENDER_DEPTH = 2.0f;
}

EndOfStageCanopicJar::EndOfStageCanopicJar(const Data& data)
    : m_data(data),
      m_position(data.startPosition),
      m_scale(data.startScale),
      m_timer(SECONDS_BEFORE_MOVING),
      m_stateMachine(Wait)
{
    m_stateMachine.addUpdateMethod(Wait, &EndOfStageCanopicJar::UpdateStateWait);
    m_stateMachine.addEntryMethod(Lerp, &EndOfStageCanopicJar::EnterStateLerp);
    m_stateMachine.addUpdateMethod(Lerp, &EndOfStageCanopicJar::UpdateStateLerp);
    m_stateMachine.addUpdateMethod(WaitUntilAnimReady, &EndOfStageCanopicJar::UpdateStateWaitUntilAnimReady);
    // No transition leads back, so a jar makes its trip once.
    m_stateMachine.addEventMethod(StartMoving, Wait, Lerp, nullptr);
    m_stateMachine.addEventMethod(ReachedEnd, Lerp, WaitUntilAnimReady, nullptr);
    m_stateMachine.addEventMethod(AnimReady, WaitUntilAnimReady, Done, nullptr);

    m_anim = theAnimSystem->Play(m_data.animName, nullptr);

    NamedParams params;
    params.SetParam("Position", m_position);
    params.SetParam("EffectName", std::string("Canopic_HUD_disappear"));
    theEventSystem->Fire("PlayEffect", &params);
}

EndOfStageCanopicJar::~EndOfStageCanopicJar()
{
    if (m_anim)
        theAnimSystem->DestroyInstance(m_anim);
}

void EndOfStageCanopicJar::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<MemberRenderCommand<EndOfStageCanopicJar>>(*this, &EndOfStageCanopicJar::RenderQueueDrawCall,
                                                             JAR_RENDER_PASS, JAR_RENDER_DEPTH, "");
}

void EndOfStageCanopicJar::Update(double deltaSeconds)
{
    m_dt = deltaSeconds;
    m_stateMachine.update(this);
}

bool EndOfStageCanopicJar::CanGameProgress() const
{
    switch (GetState()) {
    case Wait:
        return false;
    case Lerp:
        // With the default 0.3 and a one-second trip, this turns true a little under a third of
        // the way through; a trip shorter than the handoff time is covered by the default case
        // once it ends.
        return m_timer > gv_endOfStageCanopicJarHandoffTime.Get();
    default:
        return true;
    }
}

void EndOfStageCanopicJar::DrawWithColor(const Rgba& colour) const
{
    if (GetState() == Wait || !m_anim)
        return;
    const Texture* texture = m_anim->GetTexture();
    if (!texture)
        return;
    theRenderer->DrawTexturedRectCentered2d(*texture, m_position, texture->GetSize(), 0.0f,
                                            Vector2(m_scale, m_scale), colour);
}

void EndOfStageCanopicJar::RenderQueueDrawCall() const { DrawWithColor(Rgba::WHITE); }

void EndOfStageCanopicJar::UpdateStateWait()
{
    m_timer -= m_dt;
    if (m_timer <= 0.0)
        m_stateMachine.event(StartMoving, this);
}

void EndOfStageCanopicJar::EnterStateLerp()
{
    // The pause leaves the timer at or below zero, say -0.03, and the flight must measure from
    // exactly 0.
    m_timer = 0.0;
    theEventSystem->Fire("UIReset" + GetName(), nullptr);
    // From the second frame, so the jar rests only after a whole turn.
    if (m_anim && m_anim->GetSequence()->GetPlaybackRate() > 0.0f)
        m_anim->SetTime(1.0 / m_anim->GetSequence()->GetPlaybackRate());
}

void EndOfStageCanopicJar::UpdateStateLerp()
{
    m_timer += m_dt;
    // A quarter second into a one-second trip gives 0.25, and a late frame at 1.2 seconds is held
    // to 1. A travel time of zero or less skips the division and arrives on the first update.
    const float t = m_data.secondsToTravel > 0.0f
                        ? std::clamp(static_cast<float>(m_timer / m_data.secondsToTravel), 0.0f, 1.0f)
                        : 1.0f;
    m_position = InterpolateVector2(INTERPOLATION_TYPE_LINEAR, m_data.startPosition, m_data.endPosition, t,
                                    PARAMETRIC_SHAPE_COSINE);
    m_scale = InterpolateScalar(INTERPOLATION_TYPE_LINEAR, m_data.startScale, m_data.endScale, t,
                                PARAMETRIC_SHAPE_COSINE);
    if (t >= 1.0f)
        m_stateMachine.event(ReachedEnd, this);
}

void EndOfStageCanopicJar::UpdateStateWaitUntilAnimReady()
{
    // Without an animation there is no turn to finish, so the jar passes straight to the sound and
    // Done.
    if (m_anim && m_anim->GetSequence()->GetFrame(m_anim->GetTime()) != 0)
        return;
    theSoundSystem2D->Play("ShooterReload");
    if (m_anim)
        m_anim->Stop();
    m_stateMachine.event(AnimReady, this);
}
