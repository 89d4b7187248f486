#pragma once

class EffectEmitter;
class Particle;
class Vector2;

// One playing component of an effect. The base is a component that has
// nothing to show: it draws nothing and is finished at its first step.
class EffectComponentInstance
{
public:
    EffectComponentInstance() = default;
    virtual ~EffectComponentInstance();
    EffectComponentInstance(const EffectComponentInstance&) = delete;
    EffectComponentInstance& operator=(const EffectComponentInstance&) = delete;

    // True once the component has finished; the emitter passed is the one
    // that holds the effect now.
    virtual bool AdvanceTime(EffectEmitter* emitter, double seconds);
    virtual void DrawVisibleAspects() const {}
    virtual void OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition) {}
    virtual void OnEmitterRotate(double oldRadians, double newRadians) {}
    virtual void StopLoopingEffect() {}
    virtual Particle* GetParticleAtPosition(const Vector2& position) const { return nullptr; }
    virtual void DeleteParticle(Particle* particle) {}
    // The effect now belongs to another emitter (the one it was made on is
    // usually destroyed next): a component that remembers its emitter must
    // let go of the old one and use this one.
    virtual void OnEmitterHandOver(EffectEmitter* newEmitter) {}

    double GetTime() const { return m_time; }
    bool IsEmitting() const { return m_isEmitting; }
    // A component that is not emitting makes nothing new and lets what
    // exists play out.
    void StopEmitting() { m_isEmitting = false; }

protected:
    double m_time = 0.0;
    bool m_isEmitting = true;
};
