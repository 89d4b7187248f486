#pragma once
#include <string>
#include <vector>

class StatsManager;

// The player's rank: the table of "Ranks.txt" (pairs of an unsigned score
// threshold and a one-word name, ascending) and the rank the total score
// (global stat 2) has reached. The first rank is held at any score; a rank is
// reached one point before its threshold.
class RankInfo
{
public:
    struct RankData
    {
        unsigned int m_threshold = 0;
        std::string m_name;
    };

    // Far more ranks than a player could climb; a longer table is cut there.
    static constexpr int MAXIMUM_RANKS = 1000;

    explicit RankInfo(const StatsManager& stats) : m_stats(stats) {}

    // Appends the pairs of "Ranks.txt" under "GameDataPath". A pair that
    // cannot be read ends the table with a red line naming the file and the
    // pair; so does a file that gives no rank at all, and the rank after the
    // last one allowed. A file larger than a text file may be is not read,
    // nor one whose table the memory cannot hold.
    void LoadRanks();
    // Parses a table from text; the file name is for the messages.
    void LoadRanks(std::string text, const std::string& fileName);
    // The rank reached now becomes current, without a rank-up.
    void Reset();
    // True when the rank reached now differs from the current one (a fall
    // counts too), which it then becomes.
    bool CheckForRankIncrease();
    // Empty while no rank is current (an empty table).
    const std::string& GetCurrentRankName() const;

private:
    const RankData* FindRankReached() const;

    std::vector<RankData> m_ranks;
    const RankData* m_currentRank = nullptr;
    const StatsManager& m_stats;
};
