/*
 * Loads a level whose flavours depend on the difficulty. The constructor runs the parser and then
 * completes the shared train construction data, from which GetTrainConstructionData makes a copy
 * for the difficulty asked for.
 */
#include "game/scenes/RororuruVezuzuLevelData.h"

#include "core/LogSystem.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/RororuruVezuzuLevelDataParser.h"
#include "game/scenes/SceneRororuruVezuzu.h"

#include <set>

RororuruVezuzuLevelData::RororuruVezuzuLevelData(const QuilPath& levelFile) : LevelData(levelFile)
{
    RororuruVezuzuLevelDataParser parser(*this);
    parser.Parse(levelFile);
    // Must follow the parse, so that the scales it leaves behind reach the construction data.
    m_trainConstructionData.m_minSpeedScale = m_minSpeedScale;
    m_trainConstructionData.m_maxSpeedScale = m_maxSpeedScale;
}

std::vector<std::string> RororuruVezuzuLevelData::GetAvailableGamePieceFlavors() const
{
    std::set<std::string> names;
    // Merges the flavours of all difficulties, so the result can name some that the difficulty
    // being played does not use.
    for (const auto& [level, flavors] : m_flavorsByDifficulty)
        names.insert(flavors.begin(), flavors.end());
    return std::vector<std::string>(names.begin(), names.end());
}

Scene* RororuruVezuzuLevelData::CreateScene(const GameCampaignBehavior& campaignBehavior) const
{
    return new SceneRororuruVezuzu(*this, campaignBehavior);
}

RororuruVezuzuLevelData::TrainConstructionData
RororuruVezuzuLevelData::GetTrainConstructionData(const GameDifficulty& difficulty) const
{
    // Works on a copy, so one difficulty's flavours never end up in the shared data.
    TrainConstructionData data = m_trainConstructionData;
    const auto found = m_flavorsByDifficulty.find(difficulty.GetLevel());
    // A difficulty without an entry is only logged, and the caller still gets the copy with the
    // flavours of the shared data.
    if (found == m_flavorsByDifficulty.end())
        theLog->Printf(Rgba::RED, "Difficulty data for difficulty %s not found for level %s",
                       difficulty.GetLevelName().c_str(), GetName().c_str());
    else
        data.m_flavors = found->second;
    return data;
}
