/*
 * Holds one playing copy of an effect. The constructor makes one component instance for each
 * component definition, in file order, and later calls are passed to all of them in that same
 * order. The definition is pointed at, not copied.
 */
#include "animation/EffectInstance.h"

#include "animation/EffectComponentDefinition.h"
#include "animation/EffectComponentInstance.h"
#include "animation/EffectDefinition.h"

EffectInstance::EffectInstance(EffectEmitter* emitter, const EffectDefinition& definition, const NamedParams* params)
    : m_definition(&definition)
{
    // At once, as a component sizes its lists of events: grown entry by
    // entry, an effect of many components would leave the smaller lists it
    // outgrew as holes in the heap.
    m_components.reserve(definition.GetComponents().size());
    // If making a component throws, those already made are freed with the vector and the exception
    // reaches the emitter.
    for (const std::unique_ptr<EffectComponentDefinition>& component : definition.GetComponents())
        m_components.emplace_back(component->CreateComponentInstance(emitter, params));
}

EffectInstance::~EffectInstance() = default;

bool EffectInstance::AdvanceTime(EffectEmitter* emitter, double seconds)
{
    bool isFinished = true;
    // The call stands left of the && so that each component is stepped even after one has reported
    // it is not finished. A finished component is stepped again until all report true in the same
    // step, so it must go on returning true. Without components the effect ends at its first step.
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        isFinished = component->AdvanceTime(emitter, seconds) && isFinished;
    return isFinished;
}

void EffectInstance::DrawVisibleAspects() const
{
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        component->DrawVisibleAspects();
}

void EffectInstance::OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition)
{
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        component->OnEmitterMove(oldPosition, newPosition);
}

void EffectInstance::OnEmitterRotate(double oldRadians, double newRadians)
{
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        component->OnEmitterRotate(oldRadians, newRadians);
}

void EffectInstance::OnEmitterHandOver(EffectEmitter* newEmitter)
{
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        component->OnEmitterHandOver(newEmitter);
}

void EffectInstance::StopEmitting()
{
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        component->StopEmitting();
}

void EffectInstance::StopLoopingAllEffects()
{
    for (const std::unique_ptr<EffectComponentInstance>& component : m_components)
        component->StopLoopingEffect();
}
