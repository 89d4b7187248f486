/*
 * Loads a level of this mode by running its parser in the constructor, then serves what was read
 * to the scene it creates.
 */
#include "game/scenes/RadirazeRorIdurLevelData.h"

#include "core/LogSystem.h"
#include "game/scenes/RadirazeRorIdurLevelDataParser.h"
#include "game/scenes/SceneRadirazeRorIdur.h"

#include <set>

RadirazeRorIdurLevelData::RadirazeRorIdurLevelData(const QuilPath& levelFile) : LevelData(levelFile)
{
    RadirazeRorIdurLevelDataParser parser(*this);
    parser.Parse(levelFile);
    // A missing map path is only logged, and construction still succeeds; a level without a name
    // gets no such line.
    if (!GetName().empty() && GetPathToMapFolder().GetBasePath().empty())
        theLog->Printf(Rgba::RED, "Error %s, no 'MapPath' found.", levelFile.GetTextForm().c_str());
}

std::vector<std::string> RadirazeRorIdurLevelData::GetAvailableGamePieceFlavors() const
{
    std::set<std::string> names(m_availableGamePieceFlavors.begin(), m_availableGamePieceFlavors.end());
    // The win train may use flavours that the available list does not name, so both are merged.
    names.insert(m_winTrain.m_flavors.begin(), m_winTrain.m_flavors.end());
    return std::vector<std::string>(names.begin(), names.end());
}

Scene* RadirazeRorIdurLevelData::CreateScene(const GameCampaignBehavior& campaignBehavior) const
{
    return new SceneRadirazeRorIdur(*this, campaignBehavior);
}
