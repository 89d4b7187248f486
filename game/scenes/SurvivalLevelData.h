#pragma once
// A level of trains that never stop coming: when they may and must spawn,
// how long the player has to last, how a train is built, and per difficulty
// which colours join the pool from which train on. Endless play reads the
// same file; only the campaign decides whether the win time counts.
//
// A file without a train recipe builds trains of 0 balls, with a streak and
// a streak delta of 0.0.
#include "game/scenes/LevelData.h"

#include <map>
#include <string>
#include <vector>

class GameDifficulty;

class SurvivalLevelData : public LevelData
{
public:
    static constexpr const char* NAME = "Survival";

    struct TrainConstructionData
    {
        int m_numSpheresToSpawnWith = 0;
        float m_colorSpawnStreak = 0.0f;
        // Carried for the difficulty; the train building does not read it.
        float m_colorSpawnStreakDelta = 0.0f;
        // By train index from 0: the names that join the pool from that
        // train on, for one difficulty.
        std::map<int, std::vector<std::string>> m_flavorsByTrain;
    };

    explicit SurvivalLevelData(const QuilPath& levelFile);

    const char* GetModeName() const override { return NAME; }
    // Every difficulty's and train's names once each, in byte order.
    std::vector<std::string> GetAvailableGamePieceFlavors() const override;
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return m_allowableTreasureFlavors; }
    Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const override;

    // The recipe with the difficulty's colours and streak delta; each of
    // the two that the file lacks for it is reported in red.
    TrainConstructionData GetTrainConstructionData(const GameDifficulty& difficulty) const;
    float GetMinSecondsBeforeNextTrainCanSpawn() const { return m_minSecondsBeforeNextTrainCanSpawn; }
    // 0 or less: no spawn is ever forced.
    float GetMaxSecondsUntilForceTrainToSpawn() const { return m_maxSecondsUntilForceTrainToSpawn; }
    float GetWinTimeSeconds() const { return m_winTimeSeconds; }
    const std::vector<std::string>& GetStartingTrackSectionSpawnOrder() const { return m_startingTrackSectionSpawnOrder; }
    const std::vector<std::string>& GetAllowableTreasureFlavors() const { return m_allowableTreasureFlavors; }

private:
    friend class SurvivalLevelDataParser;

    TrainConstructionData m_trainConstructionData;
    std::map<int, std::map<int, std::vector<std::string>>> m_trainUpgradeFlavors;
    std::map<int, float> m_colorSpawnStreakDeltas;
    float m_minSecondsBeforeNextTrainCanSpawn = 0.0f;
    float m_maxSecondsUntilForceTrainToSpawn = 0.0f;
    float m_winTimeSeconds = 0.0f;
    std::vector<std::string> m_startingTrackSectionSpawnOrder;
    std::vector<std::string> m_allowableTreasureFlavors;
};
