#pragma once
// What a scene knows of the campaign that runs it: the campaign's name, its
// difficulty and the switches that turn whole features on. Every campaign
// but the adventure answers no to the switches. The campaign owns its
// behaviour; scenes keep a reference.
#include "game/flow/GameDifficulty.h"

#include <string>

class GameCampaignBehavior
{
public:
    explicit GameCampaignBehavior(const std::string& name, GameDifficulty difficulty = GameDifficulty())
        : m_name(name), m_difficulty(difficulty)
    {
    }
    virtual ~GameCampaignBehavior() = default;

    // The adventure's behaviour for "adventure" in any case, else the plain
    // one; the caller owns it. An empty difficulty name leaves the
    // difficulty undefined without a word.
    static GameCampaignBehavior* CreateBehavior(const std::string& campaignName, const std::string& difficultyName);

    // An unknown name, the empty one included, is logged and read as Medium.
    void SetDifficulty(const std::string& difficultyName);

    const std::string& GetName() const { return m_name; }
    GameDifficulty GetDifficulty() const { return m_difficulty; }
    std::string GetDifficultyName() const { return GameDifficulty::GetNameFromDifficulty(m_difficulty); }

    virtual bool ShouldSpawnCanopicJars() const { return false; }
    virtual bool ShouldSpawnAnkhCoins() const { return false; }
    virtual bool ShouldUseSurvivalTimer() const { return false; }
    virtual bool ShouldUnlockMaps() const { return false; }

private:
    std::string m_name;
    GameDifficulty m_difficulty;
};
