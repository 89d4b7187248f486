/*
 * Shows one power-up shot through two particle emitters that switch effects together. Loading,
 * waiting and shooting all come down to SwitchEffects, which ends the effect of one name and
 * starts another in both; drawing then picks the emitter that belongs to the pass.
 */
#include "game/shooter/ShooterEffectAmmo.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenes/Scene.h"
#include "game/tracks/HandOverEffects.h"

namespace
{
constexpr float EFFECT_AMMO_RADIUS = 16.0f;
}

ShooterEffectAmmo::ShooterEffectAmmo(const std::string& effectName, const std::string& miniEffectName,
                                     const Rgba& tint)
    : m_emitter(Vector2::ZERO, 0.0),
      m_secondSlotEmitter(Vector2::ZERO, 0.0),
      m_effectName(effectName),
      m_miniEffectName(miniEffectName),
      m_tint(tint)
{
    // Only the first emitter starts here; the second has nothing to show until the first switch.
    NamedParams params;
    params.SetParam("tint", m_tint);
    m_emitter.PlayEffect(m_effectName, &params);
    m_radius = EFFECT_AMMO_RADIUS;
}

ShooterEffectAmmo::~ShooterEffectAmmo()
{
    // Looping effects have to be told to stop before the scene gets them, or they would have no
    // end there.
    m_emitter.StopLoopingAllEffects();
    AskSceneToTakeEffects(m_emitter);
}

void ShooterEffectAmmo::Update(double deltaSeconds)
{
    m_emitter.AdvanceTime(deltaSeconds);
    m_secondSlotEmitter.AdvanceTime(deltaSeconds);
}

// A waiting shot is drawn at two places in one frame, and an emitter has one position, hence one
// emitter for each place. Any other pass draws nothing.
void ShooterEffectAmmo::DrawAt(const Vector2& position, DrawPass pass) const
{
    EffectEmitter* emitter = nullptr;
    if (pass == DRAW_PASS_PRIMARY || pass == DRAW_PASS_SECONDARY_ONE)
        emitter = &m_emitter;
    else if (pass == DRAW_PASS_SECONDARY_TWO)
        emitter = &m_secondSlotEmitter;
    if (!emitter)
        return;
    emitter->SetPosition(position);
    emitter->DrawVisibleAspects();
}

void ShooterEffectAmmo::OnMoveToPrimary()
{
    SwitchEffects(m_miniEffectName, m_effectName);
}

void ShooterEffectAmmo::OnMoveToSecondary()
{
    SwitchEffects(m_effectName, m_miniEffectName);
}

void ShooterEffectAmmo::SetNewEffectName(const std::string& name)
{
    // Copied before the field is overwritten, since the switch needs the old name to find the
    // effects to destroy.
    const std::string leaving = m_effectName;
    m_effectName = name;
    SwitchEffects(leaving, m_effectName);
}

void ShooterEffectAmmo::ShootWithEffects(const Vector2& position, Scene& scene, const std::string& flyingEffect,
                                         const std::string& shootEffect, const Rgba* shootTint)
{
    SetNewEffectName(flyingEffect);
    NamedParams params;
    params.SetParam("Position", position);
    params.SetParam("EffectName", shootEffect);
    if (shootTint) {
        NamedParams variables;
        variables.SetParam("tint", *shootTint);
        params.SetParam("EffectVariables", variables);
    }
    // The one-shot effect goes out as an event and not through the emitters, so it stays at the
    // point while the shot flies on.
    theEventSystem->Fire("PlayEffect", &params);
    m_position = position;
    scene.TakeOwnershipOfProjectile(*this);
}

void ShooterEffectAmmo::SwitchEffects(const std::string& leaving, const std::string& playing)
{
    NamedParams params;
    params.SetParam("tint", m_tint);
    for (EffectEmitter* emitter : {&m_emitter, &m_secondSlotEmitter}) {
        emitter->DestroyEffectsByName(leaving);
        emitter->PlayEffect(playing, &params);
    }
}

// Level 3 gives the last name; -1 and 4 both give null.
const char* GetReticleNameForLevel(const char* const (&names)[4], int level)
{
    return level >= 0 && level < 4 ? names[level] : nullptr;
}
