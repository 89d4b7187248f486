#pragma once
// One stage of a campaign: its regular levels in order (never none), an
// optional bonus level, and what the game shows around the stage (title,
// story, door pictures, music). It owns its levels.
#include <memory>
#include <string>
#include <vector>

class LevelData;

class StageData
{
public:
    struct Data
    {
        // The door pictures are this root followed by "_L" and "_R".
        std::string m_transitionTextureNameRoot;
        std::string m_story = "Story";
        std::string m_title;
        std::vector<std::string> m_levelMusic;
    };

    // A stage with music gives it to each regular level; the bonus level
    // keeps its own.
    StageData(std::vector<std::unique_ptr<LevelData>> levels, std::unique_ptr<LevelData> bonusLevel, const Data& data);
    ~StageData();
    StageData(const StageData&) = delete;
    StageData& operator=(const StageData&) = delete;

    // The index must be below GetNumLevels().
    LevelData& GetLevelData(unsigned int index) const;
    unsigned int GetNumLevels() const { return static_cast<unsigned int>(m_levels.size()); }
    // The first regular level of that name and mode, ignoring case; -1 for
    // none. An empty mode takes any mode.
    int FindLevelIndex(const std::string& name, const std::string& modeName = "") const;
    static bool IsLevel(const LevelData& level, const std::string& name, const std::string& modeName);
    // Null without one.
    LevelData* GetBonusLevel() const { return m_bonusLevel.get(); }
    const std::vector<std::string>& GetLevelMusic() const { return m_data.m_levelMusic; }

    std::string GetTransitionTextureNameRoot() const { return m_data.m_transitionTextureNameRoot; }
    std::string GetStory() const { return m_data.m_story; }
    std::string GetTitle() const { return m_data.m_title; }

private:
    std::vector<std::unique_ptr<LevelData>> m_levels;
    std::unique_ptr<LevelData> m_bonusLevel;
    Data m_data;
};
