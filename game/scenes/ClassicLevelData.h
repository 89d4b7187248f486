#pragma once
// A level of trains spawned one after another from the map's starting
// sections until the level's number has come: how many, how each is built
// per difficulty, how long to wait between spawns, which sections in which
// order, which treasures may fall.
//
// Ball count and colour streak that the file leaves out are 0 and 0.0, each
// absence reported in orange when the file is read.
#include "game/scenes/LevelData.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class GameDifficulty;

class ClassicLevelData : public LevelData
{
public:
    static constexpr const char* NAME = "Classic";

    // The recipe of one train. Only the copies handed out for a difficulty
    // carry flavour names.
    struct TrainConstructionData
    {
        int m_numSpheresToSpawnWith = 0;
        float m_colorSpawnStreak = 0.0f;
        std::vector<std::string> m_flavorNames;
    };

    // When parse is false the caller reads the file with its own parser.
    explicit ClassicLevelData(const QuilPath& levelFile, bool parse = true);

    const char* GetModeName() const override { return NAME; }
    // Every difficulty's names once each, in byte order.
    std::vector<std::string> GetAvailableGamePieceFlavors() const override;
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return m_allowableTreasureFlavors; }
    Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const override;

    // The recipe with the difficulty's names and its streak scaled (not
    // clamped) by the difficulty's odds; a difficulty without names is
    // reported in red at every request.
    TrainConstructionData GetTrainConstructionData(const GameDifficulty& difficulty) const;
    int GetNumTrainsToSpawn(const GameDifficulty& difficulty) const;
    int GetNumTrainsToSpawn() const { return m_numTrainsToSpawn; }
    float GetMinSecondsBeforeNextTrainCanSpawn() const { return m_minSecondsBeforeNextTrainCanSpawn; }
    const std::vector<std::string>& GetStartingTrackSectionSpawnOrder() const { return m_spawnOrder; }
    const std::vector<std::string>& GetAllowableTreasureFlavors() const { return m_allowableTreasureFlavors; }

protected:
    // After a whole read: an orange line for each value the file left out.
    virtual void ReportMissingValues() const;

private:
    friend class ClassicLevelDataParser;

    std::map<int, std::vector<std::string>> m_flavorsByDifficulty;
    std::optional<int> m_numSpheresToSpawnWith;
    std::optional<float> m_colorSpawnStreak;
    int m_numTrainsToSpawn = 0;
    float m_minSecondsBeforeNextTrainCanSpawn = -1.0f;
    std::vector<std::string> m_spawnOrder;
    std::vector<std::string> m_allowableTreasureFlavors;
};

// Reports in orange, with the level file's name, a value its file left out.
void ReportMissingLevelValue(const LevelData& levelData, const char* key, const char* usedInstead);
