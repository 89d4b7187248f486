/*
 * Draws the aim markers from the values the setters stored and keeps one emitter playing the
 * reticle. SetRotation and Update both lead to UpdateEmitter, which destroys the running effect,
 * records the loaded ammo and starts either that ammo's own reticle or the common background.
 * Tints are not stored: each draw asks the shooter for its balls.
 */
#include "game/shooter/ShooterTargetingIndicator.h"

#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "files/QuilPath.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <numbers>

namespace
{
Texture* LoadHudTexture(const char* path)
{
    return theTextureManager->GetTextureForName(QuilPath("GameDataPath", path), nullptr, true);
}

// The name for "up" stands for all directions: an ammo that gives null there is treated as having
// no reticle of its own.
bool HasCustomReticle(const ShooterAmmo* ammo)
{
    return ammo && ammo->GetCustomReticleEffectNameForDirection(ShooterAmmo::RETICLE_DIRECTION_UP) != nullptr;
}

// The loaded primary's colour, else the next ball's.
Rgba GetLoadedTint(const Shooter& shooter)
{
    if (const ShooterAmmo* primary = shooter.GetPrimaryAmmo())
        return primary->GetTint();
    if (const ShooterAmmo* secondary = shooter.GetSecondaryAmmo())
        return secondary->GetTint();
    return Rgba::GREY;
}

void DrawCentered(const Texture& texture, const Vector2& centre, float rotationDegrees, const Vector2& scale,
                  const Rgba& tint)
{
    theRenderer->DrawTexturedRectCentered2d(texture, centre, texture.GetSize(), rotationDegrees, scale, tint);
}
}

// The position starts with x below 0, so no target is drawn until the first SetPosition with a
// real one.
ShooterTargetingIndicator::ShooterTargetingIndicator(const Shooter& shooter)
    : m_indicatorTexture(LoadHudTexture("gfx/Hud/targetingIndicator")),
      m_nextBallTexture(LoadHudTexture("gfx/Hud/targetingIndicatorNextBall")),
      m_reflectorTexture(LoadHudTexture("gfx/Hud/targetingIndicator_Reflector")), m_emitter(Vector2::ZERO, 0.0),
      m_shooter(shooter), m_position(-1.0f, -1.0f)
{
}

void ShooterTargetingIndicator::SetPosition(const Vector2& position)
{
    m_position = position;
    m_emitter.SetPosition(position);
}

void ShooterTargetingIndicator::SetRotation(float degrees)
{
    if (degrees == m_rotation)
        return;
    m_rotation = degrees;
    UpdateEmitter();
}

// Call it in the order of the path, since GetFirstTargetPosition takes the front entry. Entries
// pile up until the owner of the trace empties the list.
void ShooterTargetingIndicator::AddBounceIndicator(const Vector2& position, float rotationDegrees,
                                                   bool turnsClockwise)
{
    m_bounceIndicators.push_back(BounceIndicator{position, rotationDegrees, turnsClockwise});
}

void ShooterTargetingIndicator::Update(double deltaSeconds)
{
    // Tested before time advances, so a newly started reticle already gets this frame's step.
    if (!IsCurrentPrimary(m_shooter.GetPrimaryAmmo()))
        UpdateEmitter();
    m_emitter.AdvanceTime(deltaSeconds);
}

void ShooterTargetingIndicator::UpdateEmitter()
{
    m_emitter.DestroyAllEffects();
    const ShooterAmmo* primary = m_shooter.GetPrimaryAmmo();
    // Recorded before the null test. Otherwise an empty shooter would never match the record, and
    // Update would rebuild the emitter every frame.
    RecordPrimary(primary);
    if (!primary)
        return;
    if (HasCustomReticle(primary)) {
        // The ammo's effect is chosen by direction, so the emitter must not keep the turn left by
        // the background: an aim of 90 degrees leaves it at 45 degrees, or pi/4.
        m_emitter.SetOrientationRadians(0.0);
        NamedParams params;
        primary->GetCustomReticleEffectParams(params);
        const ShooterAmmo::ReticleDirection direction = primary->GetDirectionForRotationDegrees(m_rotation);
        m_emitter.PlayEffect(primary->GetCustomReticleEffectNameForDirection(direction), &params);
        return;
    }
    // The background turns half as far as the aim.
    m_emitter.SetOrientationRadians(m_rotation * 0.5f * std::numbers::pi_v<float> / 180.0f);
    m_emitter.PlayEffect("Reticle_background", nullptr);
}

// The recorded pointer is only compared, never followed, as its ammo may be gone; the serial is
// read from the live one. Two nulls count as the same.
bool ShooterTargetingIndicator::IsCurrentPrimary(const ShooterAmmo* primary) const
{
    return primary == m_currentPrimaryAmmo && (!primary || primary->GetSerial() == m_currentPrimarySerial);
}

void ShooterTargetingIndicator::RecordPrimary(const ShooterAmmo* primary) const
{
    m_currentPrimaryAmmo = primary;
    m_currentPrimarySerial = primary ? primary->GetSerial() : 0;
}

void ShooterTargetingIndicator::Draw() const
{
    // Bounces come before the target test, so a path that bounces and then meets nothing still
    // shows them.
    for (const BounceIndicator& indicator : m_bounceIndicators)
        DrawBounceIndicator(indicator);
    if (m_position.x < 0.0f)
        return;
    m_emitter.DrawVisibleAspects();
    const ShooterAmmo* primary = m_shooter.GetPrimaryAmmo();
    RecordPrimary(primary);
    // An ammo's own reticle replaces both ball-coloured markers but not the bounce indicators.
    if (!HasCustomReticle(primary))
        DrawIndicators(m_position, m_rotation);
}

void ShooterTargetingIndicator::DrawIndicators(const Vector2& point, float rotationDegrees) const
{
    const Vector2 scale(m_indicatorScale, m_indicatorScale);
    // Grey means no second marker. Without a primary it stays grey, because the secondary's colour
    // is then already on the main indicator.
    Rgba nextTint = Rgba::GREY;
    if (m_shooter.GetPrimaryAmmo())
        if (const ShooterAmmo* secondary = m_shooter.GetSecondaryAmmo())
            nextTint = secondary->GetTint();
    DrawCentered(*m_indicatorTexture, point, rotationDegrees, scale, GetLoadedTint(m_shooter));
    if (nextTint != Rgba::GREY)
        DrawCentered(*m_nextBallTexture, point, rotationDegrees, scale, nextTint);
}

void ShooterTargetingIndicator::DrawBounceIndicator(const BounceIndicator& indicator) const
{
    Vector2 scale(m_indicatorScale, m_indicatorScale);
    float rotation = indicator.m_rotation;
    // The renderer mirrors the turned picture, which turns it the other way:
    // turned back, the mirrored arrow still arrives along the path.
    if (!indicator.m_turnsClockwise) {
        // With a rotation of 30 degrees and a scale of 1, the picture is drawn at -30 with an x
        // scale of -1, and the mirroring brings it back to 30.
        scale.x = -scale.x;
        rotation = -rotation;
    }
    DrawCentered(*m_reflectorTexture, indicator.m_position, rotation, scale, GetLoadedTint(m_shooter));
}

// With no bounce and no target met, the result has an x below 0, so callers have to test for it.
Vector2 ShooterTargetingIndicator::GetFirstTargetPosition() const
{
    return m_bounceIndicators.empty() ? m_position : m_bounceIndicators.front().m_position;
}
