/*
 * Flies a shot tinted with its flavour: the same tint goes to the ball, the firing effects and the
 * reticle, so all show the colour the cloud will give.
 */
#include "game/shooter/ColorCloudProjectile.h"

#include "core/NamedParams.h"

ColorCloudProjectile::ColorCloudProjectile(GamePieceFlavor flavor, float effectRadius, int level)
    : ShooterEffectAmmo("Color_Cloud_ball", "Color_Cloud_ball_mini", flavor.GetTint()),
      m_effectRadius(effectRadius),
      m_flavor(flavor),
      m_level(level)
{
}

void ColorCloudProjectile::Update(double deltaSeconds)
{
    // The base update runs before the move, so it sees the position from the last step.
    ShooterEffectAmmo::Update(deltaSeconds);
    m_position = m_position + m_velocity * static_cast<float>(deltaSeconds);
}

void ColorCloudProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    const Rgba tint = m_flavor.GetTint();
    ShootWithEffects(position, scene, "Color_Cloud_Main", "Color_Cloud_Shoot", &tint);
}

const char* ColorCloudProjectile::GetCustomReticleEffectNameForDirection(ReticleDirection) const
{
    // The reticle depends on the level and not on the direction, which is why the parameter has no
    // name.
    static const char* const names[4] = {"ReticleColorCloudRadiusLevel01", "ReticleColorCloudRadiusLevel02",
                                         "ReticleColorCloudRadiusLevel03", "ReticleColorCloudRadiusLevel04"};
    return GetReticleNameForLevel(names, m_level);
}

void ColorCloudProjectile::GetCustomReticleEffectParams(NamedParams& params) const
{
    params.SetParam("Tint", m_flavor.GetTint());
}
