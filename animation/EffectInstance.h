#pragma once
#include <memory>
#include <vector>

class EffectComponentInstance;
class EffectDefinition;
class EffectEmitter;
class NamedParams;
class Vector2;

// One playing copy of an effect definition, one component instance per
// component of the definition, in the definition's order. Only emitters
// make and hold these.
class EffectInstance
{
public:
    // The bag may be null; it is read only here.
    EffectInstance(EffectEmitter* emitter, const EffectDefinition& definition, const NamedParams* params);
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    const EffectDefinition& GetDefinition() const { return *m_definition; }

    // Steps every component; true only when every one of them has finished
    // (so at once for an effect without components).
    bool AdvanceTime(EffectEmitter* emitter, double seconds);
    void DrawVisibleAspects() const;
    void OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition);
    void OnEmitterRotate(double oldRadians, double newRadians);
    void OnEmitterHandOver(EffectEmitter* newEmitter);
    void StopEmitting();
    void StopLoopingAllEffects();

private:
    const EffectDefinition* m_definition;
    std::vector<std::unique_ptr<EffectComponentInstance>> m_components;
};
