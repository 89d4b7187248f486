/*
 * Builds the text from the effect itself, which must still be alive.
 */
#include "animation/EffectMemoryRunOut.h"

#include "animation/EffectDefinition.h"

std::string EffectMemoryRunOut::DescribeEffect() const
{
    return "'" + m_effect->GetName() + "' (" + m_effect->GetFileName() + ")";
}
