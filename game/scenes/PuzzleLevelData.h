#pragma once
// A level whose trains already stand on the track when it begins, with a
// fixed sequence of shots to clear them. Its reader goes on after most
// errors and keeps the level's name.
#include "game/scenes/LevelData.h"

#include <string>
#include <vector>

class PuzzleLevelData : public LevelData
{
public:
    static constexpr const char* NAME = "Puzzle";

    // One standing train: where it stands and its pieces in order, flavour
    // names and "Gap" for a gap.
    struct TrainConstructionData
    {
        std::string m_trackSegment;
        float m_trackSegmentOffset = 0.0f;
        std::vector<std::string> m_flavorList;
    };

    explicit PuzzleLevelData(const QuilPath& levelFile);

    const char* GetModeName() const override { return NAME; }
    // Every ammo and train word as written, once each, in byte order.
    std::vector<std::string> GetAvailableGamePieceFlavors() const override;
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return m_allowableTreasureFlavors; }
    Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const override;

    // The index runs from 0 to GetNumTrains() - 1.
    const TrainConstructionData& GetTrainConstructionData(int index) const;
    int GetNumTrains() const { return static_cast<int>(m_trains.size()); }
    const std::vector<std::string>& GetAmmo() const { return m_ammo; }

private:
    friend class PuzzleLevelDataParser;

    std::vector<std::string> m_ammo;
    std::vector<std::string> m_allowableTreasureFlavors;
    std::vector<TrainConstructionData> m_trains;
};
