#include "game/shooter/BallProjectile.h"

#include "animation/AnimInstance.h"
#include "game/scenes/Scene.h"
#include "graphics/Texture.h"

BallProjectile::BallProjectile(GamePieceFlavor flavor)
    : ShooterAmmo(flavor.GetAnimName(GamePieceFlavor::BallRoll)), m_flavor(flavor)
{
    const Texture* texture = m_anim ? m_anim->GetTexture() : nullptr;
    if (texture)
        m_radius = 0.5f * static_cast<float>(texture->GetHeight());
}

void BallProjectile::Update(double deltaSeconds)
{
    m_position = m_position + m_velocity * static_cast<float>(deltaSeconds);
}

void BallProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    m_position = position;
    scene.TakeOwnershipOfProjectile(*this);
}
