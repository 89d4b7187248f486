#include "game/powerups/PowerupRule.h"

#include "game/powerups/PowerupRuleLevel.h"

PowerupRule::~PowerupRule()
{
    for (PowerupRuleLevel* level : m_levels)
        delete level;
    m_levels.clear();
}

void PowerupRule::SetLevel(int level)
{
    if (HasLevel(level))
        m_level = level;
}

void PowerupRule::SetPowerupLevel(unsigned int level)
{
    if (HasLevel(level))
        m_level = static_cast<int>(level);
}

void PowerupRule::IncrementPowerupLevel()
{
    if (HasLevel(m_level + 1LL))
        ++m_level;
}

bool PowerupRule::IsAtMaxLevel() const
{
    return m_level >= static_cast<int>(m_levels.size()) - 1;
}

int PowerupRule::GetNextLevelCost() const
{
    return HasLevel(m_level + 1LL) ? m_levels[m_level + 1]->m_cost : 0;
}

std::string PowerupRule::GetLevelDescription() const
{
    return HasLevel(m_level) ? m_levels[m_level]->m_description : std::string();
}

std::string PowerupRule::GetNextLevelDescription() const
{
    return HasLevel(m_level + 1LL) ? m_levels[m_level + 1]->m_description : std::string("#AtMaxLevel");
}

float PowerupRule::GetCurrentLevelVariable(const std::string& name) const
{
    return HasLevel(m_level) ? m_levels[m_level]->GetVariable(name) : 0.0f;
}
