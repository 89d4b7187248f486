#pragma once
// A level played against the clock: small trains of one colour keep coming
// at intervals that depend on how many are on the track, each at a speed
// drawn from the level's range, until the level's time has run out.
//
// Its reader goes on past an unknown key (an orange line); a block without
// a brace or with an unknown difficulty ends the read and empties the name.
#include "game/scenes/LevelData.h"

#include <map>
#include <string>
#include <vector>

class GameDifficulty;
class TrackSection;

class RororuruVezuzuLevelData : public LevelData
{
public:
    static constexpr const char* NAME = "RororuruVezuzu";

    // What one train is built from.
    struct TrainConstructionData
    {
        float m_minSpeedScale = 0.0f;
        float m_maxSpeedScale = 0.0f;
        std::vector<std::string> m_flavors;
        // Chosen by the scene for each train.
        const TrackSection* m_startSection = nullptr;
    };

    explicit RororuruVezuzuLevelData(const QuilPath& levelFile);

    const char* GetModeName() const override { return NAME; }
    // Every difficulty's names once each, in byte order.
    std::vector<std::string> GetAvailableGamePieceFlavors() const override;
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return m_allowableTreasureFlavors; }
    // The caller owns the scene.
    Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const override;

    // The speed range with the difficulty's names; a difficulty without
    // names is reported in red at every request and gets none.
    TrainConstructionData GetTrainConstructionData(const GameDifficulty& difficulty) const;

    float GetLevelLengthSeconds() const { return m_levelLengthSeconds; }
    int GetMinDesiredTrains() const { return m_minDesiredTrains; }
    int GetIdealNumberOfTrains() const { return m_idealNumberOfTrains; }
    int GetMaxAllowedTrains() const { return m_maxAllowedTrains; }
    double GetShortestSpawnInterval() const { return m_shortestSpawnInterval; }
    double GetLongestSpawnInterval() const { return m_longestSpawnInterval; }
    double GetBuildUpSpawnInterval() const { return m_buildUpSpawnInterval; }
    const std::vector<std::string>& GetAllowableTreasureFlavors() const { return m_allowableTreasureFlavors; }

private:
    friend class RororuruVezuzuLevelDataParser;

    TrainConstructionData m_trainConstructionData;
    float m_levelLengthSeconds = 0.0f;
    float m_minSpeedScale = 0.0f;
    float m_maxSpeedScale = 0.0f;
    int m_minDesiredTrains = 0;
    int m_idealNumberOfTrains = 0;
    int m_maxAllowedTrains = 0;
    double m_shortestSpawnInterval = 0.0;
    double m_longestSpawnInterval = 0.0;
    double m_buildUpSpawnInterval = 0.0;
    // By difficulty level.
    std::map<int, std::vector<std::string>> m_flavorsByDifficulty;
    std::vector<std::string> m_allowableTreasureFlavors;
};
