#pragma once
// One moving, ageing particle of a particle effect: an animation frame, a
// piece of text, or the carrier of a whole sub-effect on an emitter of its
// own. Particles live by value in their instance's list; the instance sets
// a particle up when it spawns it, and destroying the particle destroys its
// sub-emitter and every effect on it.
#include "core/Rgba.h"
#include "core/Vector2.h"

#include <memory>

class AnimSequence;
class EffectEmitter;
class ParticleEffectInstance;

// (x cos a - y sin a, x sin a + y cos a).
Vector2 RotatePointAboutOrigin(const Vector2& point, double radians);

class Particle
{
public:
    Particle();
    ~Particle();
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    // Ages, moves and accelerates the particle, and reads its colour, scale
    // and follow factor for its new age; a sub-emitter steps with it.
    void AdvanceTime(double seconds);
    void Draw() const;
    // The area Draw covers, unturned and unclipped, in the units it draws
    // in; a sub-effect's particles count for themselves.
    double GetDrawnArea() const;
    void DrawTextString() const;
    // The particle follows the emitter's moves and turns by its follow
    // factor; turns pivot about the instance's emitter.
    void OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition);
    void OnEmitterRotate(double oldRadians, double newRadians);
    // Only animation particles have bounds: their texture's size, scaled and
    // turned with the particle.
    bool IsPointWithinParticleBounds(const Vector2& point) const;

    double m_age = 0.0;
    double m_lifespan = 3.0;
    float m_moveWithEmitter = 0.0f;
    Vector2 m_position;
    Vector2 m_velocity;
    float m_rotation = 0.0f;
    float m_rotationalSpeed = 0.0f;
    Vector2 m_scale = Vector2(1.0f, 1.0f);
    Rgba m_color = Rgba::WHITE;
    int m_textTypeIndex = -1;
    const AnimSequence* m_anim = nullptr;
    ParticleEffectInstance* m_owner = nullptr;
    std::unique_ptr<EffectEmitter> m_subEmitter;
};
