#pragma once
// A power-up shot shown by particle effects instead of an animation: the
// full-size effect while loaded or flying, the mini one while it waits as
// the next shot. The first emitter shows the shot in flight, loaded and at
// the first waiting place; the second at the other waiting place. Each
// switch destroys only the effects of the name being left, so an ammo made
// primary straight after construction shows its full-size effect twice.
#include "animation/EffectEmitter.h"
#include "game/shooter/ShooterAmmo.h"

#include <string>

class ShooterEffectAmmo : public ShooterAmmo
{
public:
    ShooterEffectAmmo(const std::string& effectName, const std::string& miniEffectName, const Rgba& tint);
    // The first emitter's effects stop looping and play out in the scene.
    ~ShooterEffectAmmo() override;

    void Update(double deltaSeconds) override;
    void DrawAt(const Vector2& position, DrawPass pass) const override;
    void OnMoveToPrimary() override;
    void OnMoveToSecondary() override;

    void SetNewEffectName(const std::string& name);
    // Switches to the flying effect, plays the one-shot effect at the point
    // (tinted when the tint is given) and hands the shot to the scene.
    void ShootWithEffects(const Vector2& position, Scene& scene, const std::string& flyingEffect,
                          const std::string& shootEffect, const Rgba* shootTint);

    const EffectEmitter& GetEmitter() const { return m_emitter; }
    const EffectEmitter& GetSecondSlotEmitter() const { return m_secondSlotEmitter; }

protected:
    // Both emitters leave the effects of one name and play another.
    void SwitchEffects(const std::string& leaving, const std::string& playing);

    // Drawing places the emitters where the shot is shown.
    mutable EffectEmitter m_emitter;
    mutable EffectEmitter m_secondSlotEmitter;
    std::string m_effectName;
    std::string m_miniEffectName;
    Rgba m_tint;
};

// The reticle of a power-up level 0 to 3, the base name followed by "01" to
// "04"; null for any other level.
const char* GetReticleNameForLevel(const char* const (&names)[4], int level);
