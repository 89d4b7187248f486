/*
 * Copies the stats manager's lists to and from a profile record, one field after another with no
 * tags between them, so Read and Write must keep the same field order. Read fills the stat lists
 * in place as it goes, but gathers the jars in a local table that replaces the manager's only once
 * the whole record has been read. Running out of bytes is not reported at once: it leaves the
 * stream failed, later counts come back as 0, and Read tests the stream after the last field. A
 * count above the profile's bound leaves Read by exception instead.
 */
#include "game/results/StatsManagerProfileChunk.h"

#include "core/ByteOrder.h"
#include "core/FactoryRegistrator.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "files/QuilFileBinary.h"
#include "game/results/StatsManager.h"

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

namespace
{
ProfileChunk* StatsManagerProfileChunkFactoryFunc()
{
    return new StatsManagerProfileChunk;
}

FactoryRegistrator<ProfileChunk> StatsManagerProfileChunkRegistrator(StatsManager::STATSSYSTEM_NAME,
                                                                     StatsManagerProfileChunkFactoryFunc);

constexpr const char* NO_SAVE_GAME = "NOSAVEGAME";

// Most significant byte first whatever the machine's order: 258 goes out as 0, 0, 1, 2.
void WriteU32(QuilFileBinary& file, uint32_t value)
{
    unsigned char bytes[4];
    ByteOrder::WriteBig32(bytes, value);
    file.Write(bytes, sizeof bytes);
}

void WriteString(QuilFileBinary& file, const std::string& text)
{
    WriteBinary(file.GetStream(), text);
}

// Only values are written, no names, so a stat is known by its place in the list. Reordering a
// stat table would hand saved values to other stats.
void WriteList(QuilFileBinary& file, const EventStatList& list)
{
    WriteU32(file, static_cast<uint32_t>(list.size()));
    for (const std::unique_ptr<EventStat>& stat : list)
        WriteU32(file, stat->GetValue());
}

// Measures by seeking to the end and back, so the read position is unchanged afterwards. A stream
// that cannot tell its position gives 0, which makes any count above 0 fail in ReadCount.
uint64_t BytesLeft(QuilFileBinary& file)
{
    std::iostream& stream = file.GetStream();
    const std::streampos here = stream.tellg();
    if (here == std::streampos(-1))
        return 0;
    stream.seekg(0, std::ios_base::end);
    const std::streampos end = stream.tellg();
    stream.seekg(here);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}

// A count of items of at least `itemSize` bytes each; one that the record
// cannot hold fails the stream and gives 0.
uint32_t ReadCount(QuilFileBinary& file, uint64_t itemSize)
{
    const uint32_t count = file.ReadBigEndian32();
    if (file.GetStream().fail())
        return 0;
    // The product is taken in 64 bits: a count of 1073741824 items of 4 bytes gives 4294967296
    // here, where 32 bits would wrap to 0 and pass.
    if (count * itemSize > BytesLeft(file)) {
        file.GetStream().setstate(std::ios_base::failbit);
        return 0;
    }
    return count;
}

// A count of entries the stats manager keeps (each costs memory), which
// `alreadyRead` entries of the same list come before; past the bound the
// record is refused.
uint32_t ReadEntryCount(QuilFileBinary& file, uint64_t itemSize, const char* what, uint64_t alreadyRead = 0)
{
    // The byte check runs first, so a huge count in a short record fails the stream and only one
    // the record could really hold reaches the exception.
    const uint32_t count = ReadCount(file, itemSize);
    if (alreadyRead + count > ProfileChunk::MAXIMUM_LIST_ENTRIES)
        throw QuilException("it lists " + std::to_string(alreadyRead + count) + " " + what + ", more than the " +
                                std::to_string(ProfileChunk::MAXIMUM_LIST_ENTRIES) + " a profile may hold",
                            "Profile");
    return count;
}

// A count below the list's size leaves the remaining stats as they were: with 5 stats and a count
// of 3, the last two keep their values. With a count of 7, two values are read and dropped.
void ReadList(QuilFileBinary& file, const EventStatList& list)
{
    const uint32_t count = ReadCount(file, 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (i < list.size())
            list[i]->Read(file);
        else
            file.ReadBigEndian32();
    }
}

std::string ReadString(QuilFileBinary& file)
{
    std::string text;
    file >> text;
    return text;
}
}

void StatsManagerProfileChunk::Initialize(SubsystemImplementation& implementation)
{
    CastSubsystem<StatsManager>(implementation).Reset();
}

void StatsManagerProfileChunk::Read(SubsystemImplementation& implementation, QuilFileBinary& file)
{
    StatsManager& stats = CastSubsystem<StatsManager>(implementation);
    const std::string difficulty = ReadString(file);
    // The marker is matched in any case and becomes an empty string, the form in which Write
    // recognises that there is no adventure.
    stats.m_adventureProgressDifficulty = stricmp(difficulty, NO_SAVE_GAME) == 0 ? std::string() : difficulty;
    ReadList(file, stats.m_globalStats);
    ReadList(file, stats.m_achievements);
    ReadList(file, stats.m_adventureCampaignStats);

    // Four bytes is the least a stage can take, the count of its jars; a jar likewise takes at
    // least the count of its name's bytes.
    std::vector<std::vector<std::string>> jars(ReadEntryCount(file, 4, "stages of jars"));
    uint64_t jarNames = 0;
    for (std::vector<std::string>& stage : jars) {
        // The running total goes in, so the bound applies to the jars of all stages and is checked
        // before this stage's memory is taken.
        stage.resize(ReadEntryCount(file, 4, "jars", jarNames));
        jarNames += stage.size();
        for (std::string& name : stage)
            name = ReadString(file);
    }

    ReadList(file, stats.m_puzzleCampaignStats);
    // Eight bytes is the least a map can take: four for the name's length and four for its list's
    // count.
    const uint32_t maps = ReadEntryCount(file, 8, "maps");
    for (uint32_t i = 0; i < maps && !file.GetStream().fail(); ++i) {
        const std::string mapName = ReadString(file);
        ReadList(file, stats.FindOrCreateStatListForMap(mapName));
    }

    if (file.GetStream().fail()) {
        // Damaged: the profile system restores the defaults, which keep the
        // jar table, so it must not keep the previous profile's jars either.
        stats.m_canopicJarsCollectedPerStage.clear();
        return;
    }
    stats.m_canopicJarsCollectedPerStage = std::move(jars);
    // Comes last because it passes on figures from the lists and the difficulty filled in above.
    stats.OnProfileRead();
}

void StatsManagerProfileChunk::Write(SubsystemImplementation& implementation, QuilFileBinary& file) const
{
    const StatsManager& stats = CastSubsystem<StatsManager>(implementation);
    WriteString(file, stats.m_adventureProgressDifficulty.empty() ? NO_SAVE_GAME : stats.m_adventureProgressDifficulty);
    WriteList(file, stats.m_globalStats);
    WriteList(file, stats.m_achievements);
    WriteList(file, stats.m_adventureCampaignStats);
    WriteU32(file, static_cast<uint32_t>(stats.m_canopicJarsCollectedPerStage.size()));
    for (const std::vector<std::string>& stage : stats.m_canopicJarsCollectedPerStage) {
        WriteU32(file, static_cast<uint32_t>(stage.size()));
        for (const std::string& name : stage)
            WriteString(file, name);
    }
    WriteList(file, stats.m_puzzleCampaignStats);
    WriteU32(file, static_cast<uint32_t>(stats.m_perMapStats.size()));
    for (const auto& [mapName, list] : stats.m_perMapStats) {
        WriteString(file, mapName.empty() ? EMPTY_MAP_NAME : mapName);
        WriteList(file, list);
    }
}
