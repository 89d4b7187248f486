/*
 * Lower-cases names on both writing and reading, so "Radius" and "radius" share one entry and the
 * later value stands.
 */
#include "game/powerups/PowerupRuleLevel.h"

#include "core/StringUtils.h"

void PowerupRuleLevel::SetVariable(const std::string& name, float value)
{
    m_variables[LowerCase(name)] = value;
}

float PowerupRuleLevel::GetVariable(const std::string& name) const
{
    const auto found = m_variables.find(LowerCase(name));
    return found == m_variables.end() ? 0.0f : found->second;
}
