#pragma once
#include <string>
#include <vector>

class EffectComponentInstance;
class EffectDefinition;
class EffectEmitter;
class NamedParams;

// One component of an effect file's definition block, parsed once and shared
// by every playing copy. A component reads the file's version and variables
// through its owning definition, which outlives it.
class EffectComponentDefinition
{
public:
    EffectComponentDefinition(const std::string& name, const EffectDefinition& effectDefinition);
    virtual ~EffectComponentDefinition();
    EffectComponentDefinition(const EffectComponentDefinition&) = delete;
    EffectComponentDefinition& operator=(const EffectComponentDefinition&) = delete;

    // A new instance, owned by the caller, playing this component on the
    // emitter. The bag may be null and is read only during the call.
    virtual EffectComponentInstance* CreateComponentInstance(EffectEmitter* emitter,
                                                             const NamedParams* params) const = 0;

    // An effect that the component plays inside itself, and the line of its
    // file that names it.
    struct PlayedEffect
    {
        std::string m_effectName;
        int m_line = 0;
    };
    // The effect system refuses effects that would play themselves this way
    // without end, or nest too deep.
    virtual std::vector<PlayedEffect> GetPlayedEffects() const { return {}; }

    const std::string& GetName() const { return m_name; }
    const EffectDefinition& GetEffectDefinition() const { return m_effectDefinition; }

protected:
    std::string m_name;
    const EffectDefinition& m_effectDefinition;
};
