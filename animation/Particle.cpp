/*
 * Steps one particle, draws it and tests points against it. It shows an animation if it has one,
 * else a text when its text type index is not negative, else only what its sub-emitter plays.
 * Motion, colour and scale come through the owner, which must be alive for these calls. The step
 * also sets how strongly the particle follows its emitter, which later move and turn calls use.
 */
#include "animation/Particle.h"

#include "animation/AnimSequence.h"
#include "animation/EffectEmitter.h"
#include "animation/ParticleEffectDefinition.h"
#include "animation/ParticleEffectInstance.h"
#include "core/AABB2.h"
#include "graphics/FontBitmap.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float PARTICLE_RADIANS_TO_DEGREES = 57.29578f;
// The text box reaches a little past the size the text is fitted into.
constexpr float PARTICLE_TEXT_BOX_REACH = 0.6f;
// A text is laid out glyph by glyph however small it is drawn: it counts as
// covering at least this much.
constexpr double PARTICLE_TEXT_LEAST_AREA = 64.0 * 64.0;
}

// Positive angles turn the x axis towards the y axis: (1, 0) by a quarter turn gives (0, 1).
Vector2 RotatePointAboutOrigin(const Vector2& point, double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return Vector2(static_cast<float>(point.x * cosine - point.y * sine),
                   static_cast<float>(point.x * sine + point.y * cosine));
}

Particle::Particle() = default;

Particle::~Particle() = default;

void Particle::AdvanceTime(double seconds)
{
    m_age += seconds;
    // The age may pass the lifespan within a step: 3 seconds of 2 is held at 1.
    const float fraction = std::clamp(static_cast<float>(m_age / m_lifespan), 0.0f, 1.0f);
    const Vector2 acceleration = m_owner->GetAbsoluteAccelerationForParticle(*this);
    const float step = static_cast<float>(seconds);
    // Moves by the velocity from before this step: at velocity 10, acceleration 4 and step 0.5 it
    // moves 5 and ends with velocity 12.
    m_position = m_position + m_velocity * step;
    m_velocity = m_velocity + acceleration * step;
    m_rotation += m_rotationalSpeed * step;

    const ParticleEffectDefinition& definition = m_owner->GetDefinition();
    m_color = m_owner->GetRGBAForLifespanFraction(fraction);
    m_scale = definition.GetScaleForLifespanFraction(fraction);
    m_moveWithEmitter = definition.GetMoveWithEmitterForLifespanFraction(fraction);
    if (m_subEmitter)
        m_subEmitter->AdvanceTime(seconds);
}

void Particle::Draw() const
{
    if (m_anim) {
        if (const Texture* texture = m_anim->GetTexture(m_age))
            theRenderer->DrawTexturedRectCentered2d(*texture, m_position, texture->GetSize(),
                                                    m_rotation * PARTICLE_RADIANS_TO_DEGREES, m_scale, m_color);
    } else if (m_textTypeIndex < 0) {
        if (m_subEmitter)
            m_subEmitter->DrawVisibleAspects();
    } else {
        DrawTextString();
    }
}

double Particle::GetDrawnArea() const
{
    const double scaled = std::fabs(static_cast<double>(m_scale.x) * m_scale.y);
    if (m_anim) {
        const Texture* texture = m_anim->GetTexture(m_age);
        return texture ? static_cast<double>(texture->GetSize().x) * texture->GetSize().y * scaled : 0.0;
    }
    if (m_textTypeIndex < 0)
        return 0.0;
    const Vector2& size =
        m_owner->GetDefinition().GetParticleTypes()[static_cast<std::size_t>(m_textTypeIndex)].m_textData->m_size;
    const double reach = 2.0 * PARTICLE_TEXT_BOX_REACH;
    // A 100 by 20 text at scale 1 gives 120 * 24 = 2880, which is raised to 4096.
    return std::max(std::fabs(reach * size.x * reach * size.y) * scaled, PARTICLE_TEXT_LEAST_AREA);
}

void Particle::DrawTextString() const
{
    const UnicodeString& text = m_owner->GetStringForParticleTypeIndex(m_textTypeIndex);
    const ParticleEffectDefinition::ParticleTextStringData& data =
        *m_owner->GetDefinition().GetParticleTypes()[static_cast<std::size_t>(m_textTypeIndex)].m_textData;
    const Vector2 textSize = data.m_font->CalcStringRenderSize(text, data.m_size.y);
    // The text is measured at the full height of its size first; the factor that fits it into that
    // size then corrects the height.
    const float height = textSize.y * textSize.CalcScaleRequiredToFitInsideBox(data.m_size);
    const AABB2 box(m_position - data.m_size * PARTICLE_TEXT_BOX_REACH,
                    m_position + data.m_size * PARTICLE_TEXT_BOX_REACH);

    // The box sits on the particle and turns and scales about it. (The
    // renderer's bare translation moves drawing by minus its offset, and each
    // change applies after the ones before it: turns and scales about a
    // pivot mean the same on it as anywhere.)
    PlatformRenderer& renderer = *theRenderer;
    renderer.PushCoordinateSystem();
    renderer.RotateCoordinateSystem2d(m_rotation, m_position);
    renderer.ScaleCoordinateSystem2d(m_scale, m_position);
    renderer.PrintStringWordWrapped(box, text, m_color, height, *data.m_font, HALIGN_CENTER, VALIGN_CENTER);
    // Without this the turn and scale would apply to whatever is drawn next.
    renderer.PopCoordinateSystem();
}

void Particle::OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition)
{
    // At 0.5 the particle takes 5 of an emitter's move of 10; its sub-emitter shifts by the same
    // offset and so keeps its distance to the particle.
    const Vector2 offset = (newPosition - oldPosition) * m_moveWithEmitter;
    m_position = m_position + offset;
    if (m_subEmitter)
        m_subEmitter->TranslatePosition(offset);
}

void Particle::OnEmitterRotate(double oldRadians, double newRadians)
{
    if (m_moveWithEmitter == 0.0f)
        return;
    const double angle = (newRadians - oldRadians) * m_moveWithEmitter;
    const Vector2& pivot = m_owner->GetEmitter()->GetPosition();
    // The particle circles the emitter, and its velocity turns by the same angle, so it keeps its
    // course relative to the emitter.
    m_position = pivot + RotatePointAboutOrigin(m_position - pivot, angle);
    m_velocity = RotatePointAboutOrigin(m_velocity, angle);
    m_rotation += static_cast<float>(angle);
    if (m_subEmitter) {
        // Uses the position already turned above, so it has to come after it.
        m_subEmitter->SetPosition(m_position);
        m_subEmitter->RotateRelative(angle);
    }
}

bool Particle::IsPointWithinParticleBounds(const Vector2& point) const
{
    if (!m_anim)
        return false;
    // The texture at time 0 sets the bounds, whatever the particle's age.
    const Texture* texture = m_anim->GetTexture(0.0);
    if (!texture)
        return false;
    // Takes back the turn, then the scale, so the point can be compared with the unscaled texture.
    const Vector2 turned = RotatePointAboutOrigin(point - m_position, -m_rotation);
    const Vector2 local(turned.x / m_scale.x, turned.y / m_scale.y);
    const Vector2 half = texture->GetSize() / 2.0f;
    // Lower edges count as inside and upper ones do not: at a width of 64, -32 hits and 32 misses.
    return -half.x <= local.x && local.x < half.x && -half.y <= local.y && local.y < half.y;
}
