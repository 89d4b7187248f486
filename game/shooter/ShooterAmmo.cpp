/*
 * Gives the kinds of ammo their shared parts: an optional animation, a serial number, drawing and
 * the test for leaving the level. A shot in flight is drawn from EnqueueDraw through DoDraw to
 * DrawAt, the same method that shows a loaded ammo, so a kind that overrides DrawAt changes both.
 */
#include "game/shooter/ShooterAmmo.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "core/AABB2.h"
#include "core/EventSystem.h"
#include "game/tracks/MemberRenderCommand.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"

// Raised before it is read, so the first ammo gets 1.
std::atomic<uint64_t> ShooterAmmo::s_lastSerial = 0;

ShooterAmmo::ShooterAmmo() = default;

ShooterAmmo::ShooterAmmo(const std::string& animName)
{
    if (animName.empty())
        return;
    m_anim = theAnimSystem->Play(animName, nullptr);
    if (!m_anim)
        return;
    // Ammo made while a level registers what it draws (the power-ups'
    // preload) loads its frames with the level; a frame whose size a
    // projectile reads without being registered would stay in memory unused.
    m_anim->MarkRegistered();
}

ShooterAmmo::~ShooterAmmo()
{
    // The instance came from the animation system and has to go back to it; an ammo without an
    // animation has none to return.
    if (m_anim)
        theAnimSystem->DestroyInstance(m_anim);
}

void ShooterAmmo::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<MemberRenderCommand<ShooterAmmo>>(*this, &ShooterAmmo::DoDraw, RENDER_PASS_TRACK_OVERLAYS, 1.0f,
                                                    "ShooterAmmo");
}

bool ShooterAmmo::ShouldDestroy() const
{
    const Vector2 extent(m_radius, m_radius);
    const Vector2 mins = m_position - extent;
    const Vector2 maxs = m_position + extent;
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    // The comparisons are strict. With a radius of 20 and a right edge at 1000, a centre at 1020
    // is still inside and one at 1021 is outside.
    const bool isOutside = mins.x > region.maxs.x || maxs.x < region.mins.x || mins.y > region.maxs.y ||
                           maxs.y < region.mins.y;
    if (!isOutside)
        return false;
    for (const char* event : {"OnShotMiss", "OnShotAccuracyMiss", "OnShotNoMatch"})
        theEventSystem->Fire(event, nullptr);
    return true;
}

void ShooterAmmo::DrawAt(const Vector2& position, DrawPass pass) const
{
    if (!m_anim)
        return;
    // Without a texture for the current frame nothing is drawn, and the size below could not be
    // read.
    const Texture* texture = m_anim->GetTexture();
    if (!texture)
        return;
    // Both secondary passes share the half scale: a 64 by 64 frame is drawn at 32 by 32.
    const float scale = pass == DRAW_PASS_PRIMARY ? 1.0f : 0.5f;
    theRenderer->DrawTexturedRectCentered2d(*texture, position, texture->GetSize() * scale, 0.0f, Vector2::ONE,
                                            Rgba::WHITE);
}

void ShooterAmmo::DoDraw() const
{
    DrawAt(m_position, DRAW_PASS_PRIMARY);
}

ShooterAmmo::ReticleDirection ShooterAmmo::GetDirectionForRotationDegrees(float degrees) const
{
    // Only the exact values select a side: 89.9 or 270 gives up, so a caller must pass rotations
    // that have not picked up rounding.
    if (degrees == 0.0f)
        return RETICLE_DIRECTION_UP;
    if (degrees == -90.0f)
        return RETICLE_DIRECTION_LEFT;
    if (degrees == 90.0f)
        return RETICLE_DIRECTION_RIGHT;
    return RETICLE_DIRECTION_UP;
}
