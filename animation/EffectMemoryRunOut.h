#pragma once
// Memory that ran out while an effect carried by a particle was played or
// stepped, on its way out to the effect that carries it: the spawn or the
// effect that catches it is left out whole, so that what the carried effects
// took comes back, and names the effect where the memory ran out.
#include <new>
#include <string>

class EffectDefinition;

class EffectMemoryRunOut : public std::bad_alloc
{
public:
    explicit EffectMemoryRunOut(const EffectDefinition& effect) : m_effect(&effect) {}

    const EffectDefinition& GetEffect() const { return *m_effect; }
    // "'Name' (effects/Name.effect)".
    std::string DescribeEffect() const;

private:
    const EffectDefinition* m_effect;
};
