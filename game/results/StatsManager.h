#pragma once
#include "core/EventConnection.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <string>
#include <vector>

class NamedParams;

// The play statistics. So far only the totals the shops read: the banked
// coins ("AddToAnkhCoins", global stat 0), the total score ("AddToScore",
// global stat 2) and the level's score ("AddToLevelScore", level stat 0).
class StatsManager : public SubsystemImplementation
{
public:
    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override;
    void Update() override {}

    unsigned int GetGlobalStat(int index) const;
    unsigned int GetTempLevelStat(int index) const;
    // The named campaign's score; so far the level's score alone, as for a
    // campaign that keeps no score of its own.
    int GetScore(const std::string& campaignName) const;
    // Banked coins plus those caught in the level being played.
    unsigned int GetNumAnkhCoins() const;
    // Fires "UIDisplayAnkhCoinCount" with the count as its "Text".
    void PushAnkhCoinsToUI() const;

private:
    std::vector<unsigned int> m_globalStats = std::vector<unsigned int>(15, 0);
    std::vector<unsigned int> m_tempLevelStats = std::vector<unsigned int>(12, 0);
    std::vector<EventConnection> m_connections;
};

extern Subsystem<StatsManager> theStats;
