/*
 * Fires the bolt as an event instead of a flight: the listeners get its width, an effect is played
 * at the shooter, and the scene then takes the spent projectile.
 */
#include "game/shooter/LightningBoltProjectile.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenes/Scene.h"

LightningBoltProjectile::LightningBoltProjectile(float boltWidth, int level)
    : ShooterEffectAmmo("Lightning_ball", "Lightning_ball_mini", Rgba::WHITE), m_boltWidth(boltWidth), m_level(level)
{
    // Half the width, so a bolt 80 wide has radius 40.
    m_radius = boltWidth * 0.5f;
}

void LightningBoltProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    m_position = position;
    NamedParams bolt;
    bolt.SetParam("BoltWidth", m_boltWidth);
    theEventSystem->Fire("OnShootLightningBolt", &bolt);
    NamedParams effect;
    effect.SetParam("Position", m_position);
    // Levels count from 0 while effect names count from 1: level 0 plays Lightning_mainLevel01.
    effect.SetParam("EffectName", "Lightning_mainLevel0" + std::to_string(m_level + 1));
    theEventSystem->Fire("PlayEffect", &effect);
    // Comes last, after both events have used the bolt's fields, because the scene decides its
    // lifetime from here.
    scene.TakeOwnershipOfProjectile(*this);
}

const char* LightningBoltProjectile::GetCustomReticleEffectNameForDirection(ReticleDirection) const
{
    static const char* const names[4] = {"ReticleLightningWidthLevel01", "ReticleLightningWidthLevel02",
                                         "ReticleLightningWidthLevel03", "ReticleLightningWidthLevel04"};
    return GetReticleNameForLevel(names, m_level);
}
