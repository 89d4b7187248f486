/*
 * Flies a shot whose flavour tints the ball, its firing effects and its reticle alike. It has no
 * level or radius, so the reticle varies by direction instead.
 */
#include "game/shooter/ColorReplacerProjectile.h"

#include "core/NamedParams.h"

ColorReplacerProjectile::ColorReplacerProjectile(GamePieceFlavor flavor)
    : ShooterEffectAmmo("Color_Replacer_ball", "Color_Replacer_ball_mini", flavor.GetTint()), m_flavor(flavor)
{
}

void ColorReplacerProjectile::Update(double deltaSeconds)
{
    // Runs before the move, so the base update works from the last step's position.
    ShooterEffectAmmo::Update(deltaSeconds);
    m_position = m_position + m_velocity * static_cast<float>(deltaSeconds);
}

void ColorReplacerProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    const Rgba tint = m_flavor.GetTint();
    ShootWithEffects(position, scene, "Color_Replacer_Main", "Color_Replacer_Shoot", &tint);
}

const char* ColorReplacerProjectile::GetCustomReticleEffectNameForDirection(ReticleDirection direction) const
{
    // Any direction other than left or right, including values added later, gets the plain
    // reticle.
    if (direction == RETICLE_DIRECTION_LEFT)
        return "Reticle_color_replacer_left";
    if (direction == RETICLE_DIRECTION_RIGHT)
        return "Reticle_color_replacer_right";
    return "Reticle_color_replacer";
}

void ColorReplacerProjectile::GetCustomReticleEffectParams(NamedParams& params) const
{
    params.SetParam("Tint", m_flavor.GetTint());
}
