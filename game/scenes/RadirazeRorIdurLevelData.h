#pragma once
// A level where trains travel several named sections at once, each with its
// own recipe, and the player must clear one special train, the win train.
// Its reader goes on after every error and keeps the level's name, so a
// level with errors is still offered; its red lines tell what was wrong.
#include "game/scenes/LevelData.h"

#include <string>
#include <vector>

class RadirazeRorIdurLevelData : public LevelData
{
public:
    static constexpr const char* NAME = "RadirazeRorIdur";
    static constexpr int DEFAULT_BONUS_TIME = 60;

    struct TrainTravelTrack
    {
        std::string m_trackSection;
        float m_speed = 0.0f;
        int m_numSpheresToSpawnWith = 0;
        float m_colorSpawnStreak = 0.0f;
        float m_lengthWhenNextTrainSpawns = 0.0f;
    };

    struct WinTrain
    {
        std::string m_trackSection;
        float m_speed = 0.0f;
        std::vector<std::string> m_flavors;
    };

    explicit RadirazeRorIdurLevelData(const QuilPath& levelFile);

    const char* GetModeName() const override { return NAME; }
    // The available names and the win train's, once each, in byte order.
    std::vector<std::string> GetAvailableGamePieceFlavors() const override;
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return m_allowableTreasureFlavors; }
    Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const override;

    const std::vector<TrainTravelTrack>& GetTrainTracks() const { return m_trainTracks; }
    const WinTrain& GetWinTrain() const { return m_winTrain; }
    const std::vector<std::string>& GetAvailablePowerups() const { return m_allowablePowerups; }
    const std::vector<std::string>& GetGamePieceFlavors() const { return m_availableGamePieceFlavors; }
    int GetBonusTime() const { return m_bonusTime; }

private:
    friend class RadirazeRorIdurLevelDataParser;

    std::vector<std::string> m_availableGamePieceFlavors;
    std::vector<std::string> m_allowablePowerups;
    std::vector<std::string> m_allowableTreasureFlavors;
    std::vector<TrainTravelTrack> m_trainTracks;
    WinTrain m_winTrain;
    int m_bonusTime = DEFAULT_BONUS_TIME;
};
