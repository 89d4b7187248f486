#pragma once
// The base of every reward that falls for the shooter to catch: power-ups,
// ankh coins and treasures. It launches upwards, falls with its kind's
// acceleration, bounces off the sides of the gameplay region (not the view,
// which may be wider), and ends either caught by the shooter or missed below
// the bottom of the view. Its effects play on an emitter of its own; what is
// left of them when it dies goes to the scene ("TakeEffect") to play out.
//
// The scene owns it, on the main thread; a level's preload makes and deletes
// one on the loading thread, where it fires its construction and
// destruction events like any other.
#include "animation/EffectEmitter.h"
#include "core/Rgba.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "game/tracks/GameObjectCollideable.h"

#include <string>

class FallingCatchable : public GameObjectCollideable
{
public:
    ~FallingCatchable() override;

    void EnqueueDraw(RenderQueue& queue) const override;
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override;
    // A level waits for every falling reward to be caught or missed.
    bool CanGameProgress() const override { return false; }
    Vector2 GetPosition() const override { return m_position; }
    Vector2 GetVelocity() const override { return m_velocity; }
    void OnShooterCollision() override;

    // Draws the effects; the kinds draw their pictures over them.
    virtual void RenderQueueCallback() const;
    // Downwards, in units per second squared, asked at every step.
    virtual float GetFallingAcceleration() const = 0;

    // A random upward launch between the two launch-speed game variables,
    // drifting up to 45 degrees either way.
    static Vector2 GetStartingVelocity();

    const UnicodeString& GetCatchText() const { return m_catchText; }
    const Rgba& GetCatchTextColor() const { return m_catchTextColor; }

protected:
    FallingCatchable(const Vector2& position, const Vector2& velocity, const std::string& spawnEffect,
                     const std::string& fallingEffect, const std::string& catchEffect);
    // Each effect plays with its tint as the effect variable "Tint".
    FallingCatchable(const Vector2& position, const Vector2& velocity, const std::string& spawnEffect,
                     const Rgba& spawnTint, const std::string& fallingEffect, const Rgba& fallingTint,
                     const std::string& catchEffect, const Rgba& catchTint);

    // The kind's answer to the catch, between the catch effect and
    // "CatchableCaught".
    virtual void OnCatch() = 0;

    // The emitter follows at the next step.
    void SetPosition(const Vector2& position) { m_position = position; }
    // Localisation keys ("#Key") are replaced by their text.
    void SetCatchText(const std::string& text);
    void SetCatchText(const UnicodeString& text);
    void SetCatchTextColor(const Rgba& color) { m_catchTextColor = color; }

private:
    FallingCatchable(const Vector2& position, const Vector2& velocity, const std::string& spawnEffect,
                     const std::string& fallingEffect, const std::string& catchEffect, const Rgba& catchTint,
                     const Rgba* spawnTint, const Rgba* fallingTint);

    Vector2 m_position;
    Vector2 m_velocity;
    UnicodeString m_catchText;
    Rgba m_catchTextColor = Rgba::WHITE;
    EffectEmitter m_emitter;
    std::string m_spawnEffectName;
    std::string m_fallingEffectName;
    std::string m_catchEffectName;
    Rgba m_catchEffectTint;
    bool m_isCaught = false;
};

// v mirrored about the normal, which is made unit length first unless it is
// nearly so already or is zero.
Vector2 ReflectVector(const Vector2& v, const Vector2& normal);
