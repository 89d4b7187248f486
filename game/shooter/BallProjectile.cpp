/*
 * Moves and draws one ball together with an emitter that follows it. Firing sets the position,
 * gives the ball to the scene and plays the shot effect through the event system; updates then
 * carry it along its velocity.
 */
#include "game/shooter/BallProjectile.h"

#include "animation/AnimInstance.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenes/Scene.h"
#include "game/tracks/HandOverEffects.h"
#include "graphics/Texture.h"

namespace
{
// Every drawn ball is 32 pixels across.
constexpr float RADIUS_WITHOUT_ANIMATION = 16.0f;
}

BallProjectile::BallProjectile(const GamePieceFlavor& flavor)
    : ShooterAmmo(flavor.GetAnimName(GamePieceFlavor::BallRoll)), m_flavor(flavor), m_emitter(Vector2::ZERO, 0.0)
{
    // The radius is half the texture's height, so 40 pixels give 20; without an animation or
    // texture it is the fixed 16.
    const Texture* texture = m_anim ? m_anim->GetTexture() : nullptr;
    m_radius = texture ? 0.5f * static_cast<float>(texture->GetHeight()) : RADIUS_WITHOUT_ANIMATION;
}

BallProjectile::~BallProjectile()
{
    // Loops are stopped before the hand-over, so the scene does not receive effects that would go
    // on looping without their ball.
    m_emitter.StopLoopingAllEffects();
    AskSceneToTakeEffects(m_emitter);
}

void BallProjectile::Update(double deltaSeconds)
{
    // The flag starts the tracer once, at the first update after a reflector hit, instead of at
    // every update.
    if (m_numReflectorsHit > 0 && !m_hasStartedReflectorTracer) {
        NamedParams params;
        params.SetParam("Tint", m_flavor.GetTint());
        m_emitter.PlayEffect("Reflector_hit_tracer", &params);
        m_hasStartedReflectorTracer = true;
    }
    // The emitter gets the position from before this step's move.
    m_emitter.SetPosition(m_position);
    m_emitter.AdvanceTime(deltaSeconds);
    m_position = m_position + m_velocity * static_cast<float>(deltaSeconds);
}

void BallProjectile::DrawAt(const Vector2& position, DrawPass pass) const
{
    m_emitter.DrawVisibleAspects();
    ShooterAmmo::DrawAt(position, pass);
}

void BallProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    m_position = position;
    // The scene owns the ball from here, so the caller must not delete it.
    scene.TakeOwnershipOfProjectile(*this);
    NamedParams params;
    params.SetParam("Position", position);
    params.SetParam("EffectName", "Ball_shoot");
    theEventSystem->Fire("PlayEffect", &params);
}

std::string BallProjectile::GetLaunchSound() const
{
    return m_flavor.IsWild() ? "LaunchWild" : "LaunchSphere";
}

const char* BallProjectile::GetCustomReticleEffectNameForDirection(ReticleDirection direction) const
{
    if (!m_flavor.IsWild())
        return nullptr;
    switch (direction) {
    case RETICLE_DIRECTION_LEFT:
        return "reticle_wild_left";
    case RETICLE_DIRECTION_RIGHT:
        return "reticle_wild_right";
    default:
        return "reticle_wild";
    }
}
