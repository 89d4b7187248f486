#include "game/results/RankInfo.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "files/QuilFileText.h"
#include "files/QuilPath.h"
#include "game/results/StatsManager.h"

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <new>
#include <sstream>
#include <utility>

void RankInfo::LoadRanks()
{
    const QuilPath path("GameDataPath", "Ranks.txt");
    const std::string name = path.GetStringVersion();
    // The game plays on without ranks: a table the memory cannot hold is
    // named and left out whole, as one too large to read is.
    const std::size_t ranksBefore = m_ranks.size();
    try {
        const DataFileMemory::Scope scope(name, theFileSystem->IsModFile(path));
        QuilFileText file(path, std::ios_base::in);
        if (!file.IsOpen()) {
            theLog->Printf(Rgba::RED, "%s: cannot be opened; the player holds no rank.\n", name.c_str());
            return;
        }
        const int64_t size = file.GetSize();
        if (size > ParseFile::MAXIMUM_TEXT_FILE_SIZE) {
            theLog->Printf(Rgba::RED,
                           "%s: holds %lld bytes, more than the %lld a text file may hold; the player holds no "
                           "rank.\n",
                           name.c_str(), static_cast<long long>(size),
                           static_cast<long long>(ParseFile::MAXIMUM_TEXT_FILE_SIZE));
            return;
        }
        LoadRanks(file.ReadIntoString(), name);
    } catch (const std::bad_alloc&) {
        m_ranks.erase(m_ranks.begin() + static_cast<std::ptrdiff_t>(ranksBefore), m_ranks.end());
        theLog->Printf(Rgba::RED, "%s: is too big for the game: there is not enough memory to read it; the player "
                                  "holds no rank.\n",
                       name.c_str());
    }
}

void RankInfo::LoadRanks(std::string text, const std::string& fileName)
{
    // The text moves into the stream: a large table is held once.
    std::istringstream stream(std::move(text));
    for (int pair = 1; !(stream >> std::ws).eof(); ++pair) {
        if (pair > MAXIMUM_RANKS) {
            theLog->Printf(Rgba::RED, "%s: holds more than the %d ranks a table may hold; the ranks end there.\n",
                           fileName.c_str(), MAXIMUM_RANKS);
            break;
        }
        RankData rank;
        // A name is a word, and no word of a text file is longer than a
        // parse buffer takes: read no further than one letter past that.
        if (!(stream >> rank.m_threshold >> std::setw(ParseBuffer::MAXIMUM_WORD_LENGTH + 1) >> rank.m_name)) {
            theLog->Printf(Rgba::RED,
                           "%s: rank %d is not a score threshold followed by a name; "
                           "the ranks end there.\n",
                           fileName.c_str(), pair);
            break;
        }
        if (rank.m_name.size() > ParseBuffer::MAXIMUM_WORD_LENGTH) {
            theLog->Printf(Rgba::RED, "%s: the name of rank %d is longer than the %zu bytes a word may hold; the ranks "
                                      "end there.\n",
                           fileName.c_str(), pair, ParseBuffer::MAXIMUM_WORD_LENGTH);
            break;
        }
        m_ranks.push_back(std::move(rank));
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
