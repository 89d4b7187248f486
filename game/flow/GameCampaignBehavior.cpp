/*
 * Chooses the behaviour class by campaign name and turns difficulty names into the value scenes
 * read. The created object belongs to the caller, and its difficulty may still be undefined until
 * SetDifficulty runs.
 */
#include "game/flow/GameCampaignBehavior.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "game/flow/AdventureGameCampaignBehavior.h"

GameCampaignBehavior* GameCampaignBehavior::CreateBehavior(const std::string& campaignName,
                                                           const std::string& difficultyName)
{
    GameCampaignBehavior* behavior = stricmp(campaignName, "adventure") == 0
                                         ? new AdventureGameCampaignBehavior(campaignName)
                                         : new GameCampaignBehavior(campaignName);
    // SetDifficulty would log an empty name and read it as medium, so it is skipped here; free
    // play relies on seeing the undefined level later.
    if (!difficultyName.empty())
        behavior->SetDifficulty(difficultyName);
    return behavior;
}

void GameCampaignBehavior::SetDifficulty(const std::string& difficultyName)
{
    GameDifficulty difficulty = GameDifficulty::GetDifficultyForName(difficultyName);
    if (difficulty.GetLevel() == GameDifficulty::UNDEFINED) {
        theLog->Printf(Rgba::YELLOW, "Unknown game difficulty %s, defaulting to medium", difficultyName.c_str());
        difficulty = GameDifficulty::GetDifficultyForName("medium");
    }
    m_difficulty = difficulty;
}
