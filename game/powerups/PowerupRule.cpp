/*
 * Owns the level table and keeps the current level inside it. The setters check HasLevel and then
 * go through TakeLevel, which also drops a kept profile level, while the cost, text and variable
 * getters fall back to a fixed value outside the table.
 */
#include "game/powerups/PowerupRule.h"

#include "game/powerups/PowerupRuleLevel.h"

PowerupRule::~PowerupRule()
{
    for (PowerupRuleLevel* level : m_levels)
        delete level;
    m_levels.clear();
}

void PowerupRule::TakeLevel(int level)
{
    m_level = level;
    m_keptLevel.reset();
}

void PowerupRule::SetLevel(int level)
{
    if (HasLevel(level))
        TakeLevel(level);
}

bool PowerupRule::TakeStoredLevel(int level)
{
    if (HasLevel(level)) {
        TakeLevel(level);
        return true;
    }
    m_keptLevel = level;
    return false;
}

void PowerupRule::ResetLevel()
{
    SetLevel(0);
    // Needed for a rule without levels, where SetLevel(0) does nothing.
    m_keptLevel.reset();
}

void PowerupRule::SetPowerupLevel(unsigned int level)
{
    if (HasLevel(level))
        TakeLevel(static_cast<int>(level));
}

void PowerupRule::IncrementPowerupLevel()
{
    // The long long sum cannot overflow, even from the largest int.
    if (HasLevel(m_level + 1LL))
        TakeLevel(m_level + 1);
}

bool PowerupRule::IsAtMaxLevel() const
{
    // An empty table gives 0 >= -1, which is true; without the cast, the unsigned size would wrap.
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
