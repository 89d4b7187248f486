#include "game/results/RankInfo.h"

#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "files/ParseFile.h"
#include "files/QuilFileText.h"
#include "files/QuilPath.h"
#include "game/results/StatsManager.h"

#include <cstdint>
#include <sstream>

void RankInfo::LoadRanks()
{
    const QuilPath path("GameDataPath", "Ranks.txt");
    QuilFileText file(path, std::ios_base::in);
    const std::string name = path.GetStringVersion();
    if (!file.IsOpen()) {
        theLog->Printf(Rgba::RED, "%s: cannot be opened; the player holds no rank.\n", name.c_str());
        return;
    }
    const int64_t size = file.GetSize();
    if (size > ParseFile::MAXIMUM_TEXT_FILE_SIZE) {
        theLog->Printf(Rgba::RED, "%s: holds %lld bytes, more than the %lld a text file may hold; the player holds no "
                                  "rank.\n",
                       name.c_str(), static_cast<long long>(size),
                       static_cast<long long>(ParseFile::MAXIMUM_TEXT_FILE_SIZE));
        return;
    }
    LoadRanks(file.ReadIntoString(), name);
}

void RankInfo::LoadRanks(const std::string& text, const std::string& fileName)
{
    std::istringstream stream(text);
    for (int pair = 1; !(stream >> std::ws).eof(); ++pair) {
        if (pair > MAXIMUM_RANKS) {
            theLog->Printf(Rgba::RED, "%s: holds more than the %d ranks a table may hold; the ranks end there.\n",
                           fileName.c_str(), MAXIMUM_RANKS);
            break;
        }
        RankData rank;
        if (!(stream >> rank.m_threshold >> rank.m_name)) {
            theLog->Printf(Rgba::RED,
                           "%s: rank %d is not a score threshold followed by a name; "
                           "the ranks end there.\n",
                           fileName.c_str(), pair);
            break;
        }
        m_ranks.push_back(rank);
    }
    if (m_ranks.empty())
        theLog->Printf(Rgba::RED, "%s: holds no rank; the player holds none.\n", fileName.c_str());
}

const RankInfo::RankData* RankInfo::FindRankReached() const
{
    if (m_ranks.empty())
        return nullptr;
    // Unsigned on purpose: at the highest score s + 1 wraps to 0 and only the
    // starting rank is held.
    const unsigned int next = m_stats.GetGlobalStat(2) + 1u;
    const RankData* reached = &m_ranks.front();
    for (std::size_t i = 1; i < m_ranks.size() && m_ranks[i].m_threshold <= next; ++i)
        reached = &m_ranks[i];
    return reached;
}

void RankInfo::Reset()
{
    m_currentRank = FindRankReached();
}

bool RankInfo::CheckForRankIncrease()
{
    const RankData* reached = FindRankReached();
    if (reached == m_currentRank)
        return false;
    m_currentRank = reached;
    return true;
}

const std::string& RankInfo::GetCurrentRankName() const
{
    static const std::string s_none;
    return m_currentRank ? m_currentRank->m_name : s_none;
}
