/*
 * Holds a stage's levels and finds them by index or by name. The constructor takes the levels over
 * and hands the stage's music to them once; the search runs over the same vector, so an index it
 * returns can go straight to GetLevelData.
 */
#include "game/flow/StageData.h"

#include "core/AssertionFailure.h"
#include "core/StringUtils.h"
#include "game/scenes/LevelData.h"

StageData::StageData(std::vector<std::unique_ptr<LevelData>> levels, std::unique_ptr<LevelData> bonusLevel,
                     const Data& data)
    : m_levels(std::move(levels)), m_bonusLevel(std::move(bonusLevel)), m_data(data)
{
    // With an empty list the levels keep the music they came with.
    if (m_data.m_levelMusic.empty())
        return;
    for (const std::unique_ptr<LevelData>& level : m_levels)
        level->SetLevelMusic(m_data.m_levelMusic);
}

// Defined here, where LevelData is a complete type, as the unique_ptr members need.
StageData::~StageData() = default;

LevelData& StageData::GetLevelData(unsigned int index) const
{
    QUIL_ASSERT(index < m_levels.size(), "StageData", "Level %u asked of a stage of %u levels", index, GetNumLevels());
    return *m_levels[index];
}

int StageData::FindLevelIndex(const std::string& name, const std::string& modeName) const
{
    for (std::size_t index = 0; index < m_levels.size(); ++index)
        if (IsLevel(*m_levels[index], name, modeName))
            return static_cast<int>(index);
    return -1;
}

bool StageData::IsLevel(const LevelData& level, const std::string& name, const std::string& modeName)
{
    return stricmp(level.GetName(), name) == 0 && (modeName.empty() || stricmp(level.GetModeName(), modeName) == 0);
}
