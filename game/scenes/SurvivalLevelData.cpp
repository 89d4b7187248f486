/*
 * Fills a survival level from its file through the parser and answers the scene's questions about
 * it. The parsed tables are keyed by difficulty level, and GetTrainConstructionData joins the
 * entries of one difficulty to the recipe they all share.
 */
#include "game/scenes/SurvivalLevelData.h"

#include "core/LogSystem.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/SceneSurvival.h"
#include "game/scenes/SurvivalLevelDataParser.h"

#include <set>

SurvivalLevelData::SurvivalLevelData(const QuilPath& levelFile) : LevelData(levelFile)
{
    SurvivalLevelDataParser parser(*this);
    parser.Parse(levelFile);
}

std::vector<std::string> SurvivalLevelData::GetAvailableGamePieceFlavors() const
{
    std::set<std::string> names;
    for (const auto& [level, trains] : m_trainUpgradeFlavors)
        for (const auto& [index, flavors] : trains)
            names.insert(flavors.begin(), flavors.end());
    return std::vector<std::string>(names.begin(), names.end());
}

Scene* SurvivalLevelData::CreateScene(const GameCampaignBehavior& campaignBehavior) const
{
    return new SceneSurvival(*this, campaignBehavior);
}

SurvivalLevelData::TrainConstructionData SurvivalLevelData::GetTrainConstructionData(
    const GameDifficulty& difficulty) const
{
    const auto reportMissing = [&] {
        theLog->Printf(Rgba::RED, "Difficulty data for difficulty %s not found for level %s",
                       difficulty.GetLevelName().c_str(), GetName().c_str());
    };
    // Works on a copy, so the shared recipe stays free of any difficulty's values. The two lookups
    // are independent: a difficulty without colours still gets its streak delta, and whatever is
    // missing keeps the recipe's default, an empty map or 0.0.
    TrainConstructionData data = m_trainConstructionData;
    const auto flavors = m_trainUpgradeFlavors.find(difficulty.GetLevel());
    if (flavors == m_trainUpgradeFlavors.end())
        reportMissing();
    else
        data.m_flavorsByTrain = flavors->second;
    const auto delta = m_colorSpawnStreakDeltas.find(difficulty.GetLevel());
    if (delta == m_colorSpawnStreakDeltas.end())
        reportMissing();
    else
        data.m_colorSpawnStreakDelta = delta->second;
    return data;
}
