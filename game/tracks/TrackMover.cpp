/*
 * Rolls, turns, shades and draws an object at the place its owner gives it. SetTrackPos compares
 * the old place with the new one, and the distance between them drives both the animation and the
 * turn; the section marks at the new place then settle layer and shadow. The radius measured by
 * SetAnimation feeds the roll, the sampling of sections and the drawing. EnqueueDraw queues
 * commands that call back into Draw through a plain pointer, so the mover must outlive the queued
 * commands.
 */
#include "game/tracks/TrackMover.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/LogSystem.h"
#include "game/flow/TheGame.h"
#include "game/tracks/HandOverEffects.h"
#include "game/tracks/MaskCover.h"
#include "game/tracks/TrackSection.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

// Stands outside the unnamed namespace because the header declares it extern; the variables below
// are private to this file.
GameVarFloat gv_shadowPower("ShadowPower", 0.6f, GameVar::ARCHIVE, "(No description)");

namespace
{
GameVarBool gv_showMoverDebug("ShowMoverDebug", false, GameVar::DONT_ARCHIVE, "(No description)");
GameVarFloat gv_ballReflectionAlpha("BallReflectionAlpha", 0.5f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_ballReflectionOffset("BallReflectionOffset", 0.333f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_angleSpeedMultiplierMaxAngle("AngleSpeedMultiplierMaxAngle", 25.0f, GameVar::ARCHIVE,
                                             "(No description)");
GameVarFloat gv_velocityTurnSpeedMultiplierNormalSpeed("VelocityTurnSpeedMultiplierNormalSpeed", 30.0f,
                                                       GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_maxTurnSpeedInDegreesPerSecond("MaxTurnSpeedInDegreesPerSecond", 120.0f, GameVar::ARCHIVE,
                                               "(No description)");

// The integer part of the value, wrapped into a byte as the drawing colours
// are; past an int's range (a shadow power far beyond its use) the wrap is
// taken all the same, and a value that is no number is 0.
uint8_t ToByte(float value)
{
    if (!std::isfinite(value))
        return 0;
    // fmod brings the value within -255 to 255 before the cast, since casting a float beyond an
    // int's range is undefined. 300.7 becomes 300 and then 44; -10 becomes 246.
    return static_cast<uint8_t>(static_cast<int>(std::fmod(std::trunc(value), 256.0f)));
}
}

TrackMover::TrackMover(const std::string& effectName) : m_effectName(effectName), m_emitter(Vector2::ZERO, 0.0) {}

TrackMover::~TrackMover()
{
    theAnimSystem->DestroyInstance(m_animInstance);
    // Done in the destructor's body, while m_emitter still exists; members are destroyed after it.
    if (!m_effectName.empty())
        HandOverEffects(m_emitter);
}

float TrackMover::GetScale() const
{
    return m_trackPos.GetScale();
}

// Equal to GetScale here but overridden separately: this one sizes the picture and the sampling of
// sections, while GetScale feeds GetRadius.
float TrackMover::GetDrawScale() const
{
    return m_trackPos.GetScale();
}

float TrackMover::GetDepth() const
{
    return m_trackPos.GetPosition3().z;
}

const Texture* TrackMover::GetDrawTexture() const
{
    return m_animInstance->GetTexture();
}

Rgba TrackMover::GetTint(bool reflection) const
{
    // With a shadow power of 0.6, an occlusion of 0.5 gives 255 * 0.7 = 178.5, cut to 178; no
    // occlusion gives 255.
    const uint8_t c = ToByte(255.0f * (1.0f - gv_shadowPower.Get() * m_occlusion));
    return Rgba(c, c, c, reflection ? 128 : 255);
}

void TrackMover::SetAnimation(const std::string& name)
{
    if (!m_animInstance) {
        m_animInstance = theAnimSystem->Play(name, nullptr);
        if (!m_animInstance) {
            theLog->Printf(Rgba::RED, "Track mover: unknown animation '%s'.\n", name.c_str());
            return;
        }
        // A random first frame keeps movers that share an animation from rolling in step.
        m_animInstance->PickRandomFrame();
    } else {
        const AnimSequence* sequence = theAnimSystem->PickSequence(name);
        if (!sequence) {
            theLog->Printf(Rgba::RED, "Track mover: unknown animation '%s'.\n", name.c_str());
            return;
        }
        // The time is carried over to the new sequence, so a change of animation does not restart
        // the roll.
        const double time = m_animInstance->GetTime();
        m_animInstance->SetSequence(*sequence);
        m_animInstance->SetTime(time);
    }
    std::vector<AnimSequence*> sequences;
    m_animInstance->GetListOfAnimations(sequences);
    // Only placements move the animation, never a clock.
    m_animInstance->Stop();
    for (const AnimSequence* sequence : sequences)
        sequence->MarkRegistered();
    m_radius = GetRadiusFromAnim();
}

// Half the frame's width before scaling, so a picture 64 wide gives 32. The 0 for a missing
// instance or texture is what SetTrackPos and UpdateRenderPass test for.
float TrackMover::GetRadiusFromAnim()
{
    const Texture* texture = m_animInstance ? m_animInstance->GetTexture() : nullptr;
    return texture ? texture->GetSize().x * 0.5f : 0.0f;
}

// m_trackPos keeps the old place until the distance and the turn have been worked out, since both
// read it.
void TrackMover::SetTrackPos(const TrackPos& pos)
{
    if (m_animInstance) {
        // A result of NOT_FOUND_LENGTH or more, or one that is not finite, moves the mover to the
        // new place without rolling or turning it.
        const float travelled =
            m_trackPos.GetLengthFrom(pos, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES);
        // A length summed past the float's range is no distance to roll by.
        if (std::isfinite(travelled) && travelled < TrackPos::NOT_FOUND_LENGTH) {
            // Without a drawn size the step would be infinite.
            if (m_radius != 0.0f) {
                // With a modifier of 2 and a radius of 32, a distance of 64 advances the time by 1
                // at scale 1 and by 2 at scale 0.5: a smaller ball rolls faster. The scale is that
                // of the new place.
                const float advance = travelled / (pos.GetScale() * GetAnimationRadiusMovementModifier() * m_radius);
                const AnimSequence& sequence = *m_animInstance->GetSequence();
                const unsigned before = sequence.GetFrame(m_animInstance->GetTime());
                // A roll far past the float's range leaves the frame as it was.
                const double time = m_animInstance->GetTime() + advance;
                if (std::isfinite(time))
                    m_animInstance->SetTime(time);
                // A frame number that drops, say from 30 to 1, is taken as the sign of a loop.
                if (before > sequence.GetFrame(m_animInstance->GetTime()))
                    OnAnimationLooped();
            }
            UpdateRotation(travelled);
        }
    }
    m_trackPos = pos;
    // GetPos reads m_trackPos, so this has to follow the assignment.
    m_emitter.SetPosition(GetPos());
    // The first placement takes the track's orientation at once, as there is no earlier angle to
    // turn from.
    if (!m_hasRotation) {
        m_rotation = m_trackPos.GetOrientationDegrees();
        m_hasRotation = true;
    }
    UpdateRenderPass();
}

void TrackMover::UpdateRotation(float travelled)
{
    const float target = m_trackPos.GetOrientationDegrees();
    const float diff = target - m_rotation;
    float sign = diff < 0.0f ? -1.0f : 1.0f;
    float angle = std::fabs(diff);
    // Takes the shorter way round: from 350 to 10 the difference is -340, which becomes a turn of
    // +20.
    if (angle > 180.0f) {
        sign = -sign;
        angle = 360.0f - angle;
    }
    // The step depends on distance, not time, so a mover at rest does not turn. With the default
    // settings, 10 degrees left and a distance of 3 give 120 * 0.4 * 0.1 = 4.8 degrees.
    const float sharpness = std::clamp(angle / gv_angleSpeedMultiplierMaxAngle.Get(), 0.0f, 1.0f);
    const float step = gv_maxTurnSpeedInDegreesPerSecond.Get() * sharpness *
                       (std::fabs(travelled) / gv_velocityTurnSpeedMultiplierNormalSpeed.Get());
    // Landing on the target prevents an overshoot, which would make the mover swing back and
    // forth.
    if (step > angle) {
        m_rotation = target;
        return;
    }
    m_rotation += sign * step;
    // fmod gives back a value already in range unchanged.
    if (m_rotation < 0.0f || m_rotation >= 360.0f)
        m_rotation = std::fmod(m_rotation, 360.0f);
    // fmod keeps the sign of its argument, so -5 is still -5 here and becomes 355.
    if (m_rotation < 0.0f)
        m_rotation += 360.0f;
}

void TrackMover::UpdateRenderPass()
{
    const SceneRenderPass oldPass = m_renderPass;
    // Without a section the water and shadow marks keep their last values, and the pass below is
    // chosen from those.
    if (const TrackSection* section = m_trackPos.GetTrackSection()) {
        const float drawnRadius = m_radius * GetDrawScale();
        // One drawn radius behind, the middle, and one ahead. A null sample counts as neither
        // occluded nor unshootable, so a single one keeps the mover shootable.
        const TrackSection* samples[] = {m_trackPos.GetTrackSectionAfterMove(-drawnRadius), section,
                                         m_trackPos.GetTrackSectionAfterMove(drawnRadius)};

        m_isUnderwater = section->IsUnderwater();
        int occluded = 0;
        bool allUnshootable = true;
        for (const TrackSection* sample : samples) {
            occluded += sample && sample->IsOccluded();
            allUnshootable = allUnshootable && sample && sample->IsUnshootable();
        }
        m_targetOcclusion = occluded / 3.0f;
        SetIsShootable(!allUnshootable);

        // A quarter of the drawn radius at the mover's speed; without a
        // drawn size there is nothing to ease over.
        if (drawnRadius != 0.0f) {
            // A drawn radius of 32 at speed 160 gives 0.05 seconds; a step of 0.01 then closes a
            // fifth of the gap to the target. At speed 0 the time is infinite and k is 0, so the
            // shadow holds still.
            const float tau = 0.25f * drawnRadius / std::fabs(m_velocity);
            const float step = static_cast<float>(theGame->GetGameClock().GetLastDeltaSeconds());
            // A mover fast enough that the quarter radius takes no time at
            // all jumps, as any faster than a step does.
            const float k = tau > step ? step / tau : 1.0f;
            m_occlusion = k * m_targetOcclusion + (1.0f - k) * m_occlusion;
        }
    }
    // Water outranks shadow. The target is tested, not the eased value, so the layer changes as
    // soon as one sample is occluded.
    if (m_isUnderwater)
        m_renderPass = RENDER_PASS_BACKGROUND_BALLS;
    else if (m_targetOcclusion > 0.0f)
        m_renderPass = RENDER_PASS_MIDGROUND_BALLS;
    else
        m_renderPass = RENDER_PASS_FOREGROUND_BALLS;
    // The first pass chosen replaces the -1 of a new mover and does not count as a change.
    if (m_renderPass != oldPass && oldPass != -1)
        OnChangeLayers();
}

void TrackMover::OnChangeLayers()
{
    if (m_effectName.empty())
        return;
    // Handing over first means that the effect started next stays with this mover.
    HandOverEffects(m_emitter);
    m_emitter.PlayEffect(m_effectName, nullptr);
}

void TrackMover::Update(double deltaSeconds)
{
    // The emitter is built at the origin; waiting for the first update gives the owner time to
    // place the mover.
    if (!m_hasStartedEffect) {
        m_emitter.PlayEffect(m_effectName, nullptr);
        m_hasStartedEffect = true;
    }
    m_emitter.AdvanceTime(deltaSeconds);
}

void TrackMover::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<TrackMoverDrawTracerRenderCommand>(*this, &TrackMover::DrawTracer, RENDER_PASS_TRACK_EFFECTS,
                                                     0.0f, "");
    // GetDrawTexture dereferences the animation instance, so the null test must come before it.
    if (!m_animInstance || m_trackPos.IsOffStart() || m_trackPos.IsOffEnd())
        return;
    if (const Texture* reflection = m_isUnderwater ? nullptr : GetReflectionTexture())
        queue.Enqueue<TrackMoverAnimRenderCommand>(this, RENDER_PASS_REFLECTIONS, *reflection);
    if (const Texture* texture = GetDrawTexture())
        queue.Enqueue<TrackMoverAnimRenderCommand>(this, m_renderPass, *texture);
}

void TrackMover::Draw(SceneRenderPass pass, const Texture& texture) const
{
    const bool reflection = pass == RENDER_PASS_REFLECTIONS;
    const float scale = GetDrawScale();
    const float diameter = 2.0f * scale * m_radius;
    Rgba colour = GetTint(false);
    Vector2 offset = Vector2::ZERO;
    Vector2 size = texture.GetSize() * scale;
    if (reflection) {
        // Reflections use the ordinary tint and replace just its alpha: 0.5 gives 127.
        colour.a = ToByte(255.0f * gv_ballReflectionAlpha.Get());
        offset = Vector2(0.0f, gv_ballReflectionOffset.Get() * diameter);
        size = -size;
        // Reflections mostly lie where the ground picture covers them.
        if (const MaskCover* cover = MaskCover::GetActive()) {
            const Vector2 centre = GetPos() + GetDrawOffset() + offset;
            // Half the picture's diagonal, plus 1 as a margin, encloses it at any rotation: a size
            // of 64 by 64 gives about 46.3. The negated size makes no difference to hypot.
            const float reach = 0.5f * std::hypot(size.x, size.y) + 1.0f;
            if (cover->Hides(AABB2(centre - Vector2(reach, reach), centre + Vector2(reach, reach))))
                return;
        }
    }
    theRenderer->DrawTexturedRectCentered2d(texture, GetPos() + GetDrawOffset() + offset, size, GetDrawRotation(),
                                            Vector2(1.0f, 1.0f), colour);
    if (gv_showMoverDebug.Get()) {
        char text[32];
        // The bounded print matters: the largest float has 39 digits before the point, more than
        // the 31 characters that fit.
        std::snprintf(text, sizeof text, "%.1f", m_velocity);
        theRenderer->XYPrintString(GetPos() - Vector2(m_radius, m_radius), text, Rgba::WHITE, 16.0f, 0.0f);
        DebugDraw();
    }
}
