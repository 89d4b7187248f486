#pragma once
// What a scene knows of the campaign that runs it: the campaign's name, its
// difficulty and the switches that turn whole features on. Every campaign
// but the adventure answers no to the switches.
#include "game/flow/GameDifficulty.h"

#include <string>

class GameCampaignBehavior
{
public:
    GameCampaignBehavior(const std::string& name, GameDifficulty difficulty)
        : m_name(name), m_difficulty(difficulty)
    {
    }
    virtual ~GameCampaignBehavior() = default;

    const std::string& GetName() const { return m_name; }
    GameDifficulty GetDifficulty() const { return m_difficulty; }
    std::string GetDifficultyName() const { return GameDifficulty::GetNameFromDifficulty(m_difficulty); }
    virtual bool ShouldSpawnCanopicJars() const { return false; }
    virtual bool ShouldSpawnAnkhCoins() const { return false; }
    virtual bool ShouldUnlockMaps() const { return false; }

private:
    std::string m_name;
    GameDifficulty m_difficulty;
};
