/*
 * Keeps its own copy of the name but only a reference to the owning definition.
 */
#include "animation/EffectComponentDefinition.h"

EffectComponentDefinition::EffectComponentDefinition(const std::string& name, const EffectDefinition& effectDefinition)
    : m_name(name), m_effectDefinition(effectDefinition)
{
}

EffectComponentDefinition::~EffectComponentDefinition() = default;
