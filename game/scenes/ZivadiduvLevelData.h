#pragma once
// A Classic level with mushrooms on the board, which the scene grows before
// play and respawns while it plays. Mushroom values the file leaves out are
// 0 mushrooms and 10 s, each absence reported in orange; counts out of the
// order min <= ideal <= max are raised to it with an orange line, so the
// respawn time never divides by zero.
#include "game/scenes/ClassicLevelData.h"

class ZivadiduvLevelData : public ClassicLevelData
{
public:
    static constexpr const char* NAME = "Zivadiduv";
    static constexpr double DEFAULT_MUSHROOM_RESPAWN_INTERVAL = 10.0;

    explicit ZivadiduvLevelData(const QuilPath& levelFile);

    const char* GetModeName() const override { return NAME; }
    Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const override;

    double GetMushroomRespawnInterval() const
    {
        return m_mushroomRespawnInterval.value_or(DEFAULT_MUSHROOM_RESPAWN_INTERVAL);
    }
    int GetIdealMushroomCount() const { return m_idealMushroomCount.value_or(0); }
    int GetMinMushroomCount() const { return m_minMushroomCount.value_or(0); }
    int GetMaxMushroomCount() const { return m_maxMushroomCount.value_or(0); }

protected:
    void ReportMissingValues() const override;

private:
    friend class ZivadiduvLevelDataParser;

    // Raises ideal to min and max to ideal.
    void OrderMushroomCounts();

    std::optional<double> m_mushroomRespawnInterval;
    std::optional<int> m_idealMushroomCount;
    std::optional<int> m_minMushroomCount;
    std::optional<int> m_maxMushroomCount;
};
