/*
 * Builds the statistics chunk of a player profile by hand and checks that the chunk's reader and
 * writer agree with it. Payload joins big-endian words and counted strings in record order, Read
 * wraps the result in a chunk record and loads it into theStats, and Write saves theStats back to
 * memory for comparison. Both directions go through the fixture's one m_chunk, so a test can feed
 * bytes in, query the statistics and write them out again.
 */
#include "core/ByteOrder.h"
#include "files/MemoryQuilFile.h"
#include "files/QuilFileBinary.h"
#include "game/results/StatsManagerProfileChunk.h"
#include "profiles/ProfileSystem.h"
#include "tests/game/results/StatsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StatsTestSupport;

namespace
{
using Events = std::vector<std::string>;

std::string Big32(uint32_t value)
{
    std::string bytes(4, '\0');
    ByteOrder::WriteBig32(bytes.data(), value);
    return bytes;
}

std::string Counted(const std::string& text)
{
    return Big32(static_cast<uint32_t>(text.size())) + text;
}

// The count is the list's own first word, so Values(3, 4) is 16 bytes; substr(4) leaves the bare
// values, which lets a test put another count in front.
std::string Values(uint32_t count, uint32_t value = 0)
{
    std::string bytes = Big32(count);
    for (uint32_t i = 0; i < count; ++i)
        bytes += Big32(value);
    return bytes;
}

// A payload with the given difficulty field and lists, no jars and no maps.
std::string Payload(const std::string& difficulty, const std::string& global = Values(15),
                    const std::string& achievements = Values(12), const std::string& adventure = Values(12),
                    const std::string& jars = Big32(0), const std::string& puzzle = Values(3),
                    const std::string& maps = Big32(0))
{
    return difficulty + global + achievements + adventure + jars + puzzle + maps;
}

class StatsChunkTest : public StatsTest
{
protected:
    std::string Write() const
    {
        auto* memory = new MemoryQuilFile(QuilPath(), std::ios_base::out | std::ios_base::binary);
        QuilFileBinary file(memory);
        m_chunk.Write(*theStats, file);
        return memory->GetBytes();
    }

    // Through the profile system's record reader, as a profile is loaded.
    void Read(const std::string& payload)
    {
        const std::string name = StatsManager::STATSSYSTEM_NAME;
        const std::string bytes = Big32(1) + Counted(name) + Big32(2) + Counted(payload);
        ProfileSystem::ChunkHeader header;
        // Start of the payload: the leading word, the name's length word, the name, then 8 bytes
        // for the version and the payload length. It has to follow the layout of bytes above.
        header.position = 4 + 4 + name.size() + 8;
        header.size = static_cast<uint32_t>(payload.size());
        header.version = 2;
        m_chunk.Initialize(*theStats);
        ProfileSystem::ReadChunkRecord("Player1", bytes, name, header, m_chunk, *theStats);
    }

    StatsManagerProfileChunk m_chunk;
};

TEST_F(StatsChunkTest, ANewProfileWritesTheDefaults)
{
    const std::string bytes = Write();
    // 14 for the counted NOSAVEGAME, 64 for 15 global values, 52 each for achievements and
    // adventure, 4 for no jars, 16 for 3 puzzle values and 4 for no maps.
    ASSERT_EQ(bytes.size(), 206u);
    EXPECT_EQ(bytes.substr(0, 18), Big32(10) + "NOSAVEGAME" + Big32(15));
    EXPECT_EQ(bytes, Payload(Counted("NOSAVEGAME")));
}

TEST_F(StatsChunkTest, ReadThenWriteGivesTheSameBytes)
{
    std::string global = Big32(15);
    for (uint32_t i = 0; i < 15; ++i)
        global += Big32(1000 * i + 7);
    // Two stages: stage 0 without jars, then stage 1 with two. The empty one has to keep its
    // place, as a stage is known by its position.
    const std::string jars = Big32(2) + Big32(0) + Big32(2) + Counted("CanopicJar01") + Counted("CanopicJar03");
    const std::string maps = Big32(2) + Counted("A") + Values(3, 4) + Counted("B") + Values(3, 9);
    const std::string payload =
        Payload(Counted("Medium"), global, Values(12, 1), Values(12, 1), jars, Values(3, 3), maps);
    Read(payload);
    EXPECT_EQ(theStats->GetAdventureProgressDifficulty(), "Medium");
    EXPECT_EQ(theStats->GetGlobalStat(14), 14007u);
    EXPECT_EQ(*theStats->FindCanopicJarsCollectedForStage(1), (Events{"CanopicJar01", "CanopicJar03"}));
    EXPECT_EQ(Write(), payload);
}

TEST_F(StatsChunkTest, MapsAreWrittenInByteOrderAndAnEmptyNameUnderItsPlaceholder)
{
    for (const char* map : {"b", "B", "A", ""})
        theStats->FindOrCreateStatListForMap(map);
    const std::string bytes = Write();
    // The empty name sorts first and is then written as NoMap. Sorting on the written name would
    // put it after B, since N is above A and B in byte order; lower case follows upper case, so b
    // is last.
    const std::string maps = Big32(4) + Counted("NoMap") + Values(3) + Counted("A") + Values(3) + Counted("B") +
                             Values(3) + Counted("b") + Values(3);
    EXPECT_EQ(bytes.substr(bytes.size() - maps.size()), maps);

    // Read back, the lists are made but not registered.
    Read(Payload(Counted("NOSAVEGAME"), Values(15), Values(12), Values(12), Big32(0), Values(3),
                 Big32(1) + Counted("Oasis") + Values(3, 5)));
    // The win is fired to show that the list read back does not listen: its first value stays 5.
    FireTimes("OnGameWon", 1);
    EXPECT_EQ(theStats->FindOrCreateStatListForMap("Oasis")[0]->GetValue(), 5u);
}

TEST_F(StatsChunkTest, DifficultyAndShortOrLongLists)
{
    struct Case
    {
        std::string payload;
        std::string difficulty;
        unsigned int global9;
        unsigned int global10;
        unsigned int puzzle2;
    };
    // The placeholder in lower case also reads as no difficulty. Ten values leave index 10 at 0,
    // although the case before put 3 there. Of 17 values the two extra are skipped, and the puzzle
    // value 8 shows that the later lists are still read from the right place.
    const Case cases[] = {
        {Payload(Counted("nosavegame"), Values(15, 3)), "", 3, 3, 0},
        {Payload(Big32(0), Values(10, 3)), "", 3, 0, 0},
        {Payload(Counted("Hard"), Values(17, 3), Values(12), Values(12), Big32(0), Values(3, 8)), "Hard", 3, 3, 8},
    };
    for (const Case& c : cases) {
        Read(c.payload);
        EXPECT_EQ(theStats->GetAdventureProgressDifficulty(), c.difficulty);
        EXPECT_EQ(theStats->GetGlobalStat(9), c.global9);
        EXPECT_EQ(theStats->GetGlobalStat(10), c.global10);
        EXPECT_EQ(theStats->GetPuzzleCampaignStat(2), c.puzzle2);
    }
}

TEST_F(StatsChunkTest, AchievementsReadAsFlags)
{
    Read(Payload(Counted("NOSAVEGAME"), Values(15), Values(12, 2)));
    EXPECT_TRUE(theStats->HasAchieved(0));
    EXPECT_EQ(Write(), Payload(Counted("NOSAVEGAME"), Values(15), Values(12, 1)));
}

// Counts the record cannot hold leave the defaults and no earlier jars.
TEST_F(StatsChunkTest, DamagedPayloadsKeepTheDefaults)
{
    theStats->FindOrCreateCanopicJarsCollectedForStage(0).push_back("CanopicJar04");
    const std::string good = Payload(Counted("Hard"), Values(15, 7));
    // 0x40000000 entries of four bytes, or 0x20000000 maps of at least eight, come to 2^32, which
    // is 0 in 32 bits: a size check multiplied in 32 bits would accept them. The last case claims
    // a name of 99 bytes with nothing after it.
    const std::string cases[] = {
        good.substr(0, good.size() - 1),
        Payload(Counted("Hard"), Big32(0xFFFFFFFF) + Values(15, 7).substr(4)),
        Payload(Counted("Hard"), Values(15, 7), Values(12), Values(12), Big32(0x40000000)),
        Payload(Counted("Hard"), Values(15, 7), Values(12), Values(12), Big32(1) + Big32(0x40000000)),
        Payload(Counted("Hard"), Values(15, 7), Values(12), Values(12), Big32(0), Values(3), Big32(0x20000000)),
        Payload(Counted("Hard"), Values(15, 7), Values(12), Values(12), Big32(0), Values(3), Big32(1) + Big32(99)),
    };
    for (const std::string& payload : cases) {
        FileTestSupport::LogCapture log;
        Read(payload);
        EXPECT_NE(log.Take().find("damaged"), std::string::npos);
        // Hard stands before the damage in each payload, so a reader that kept what it had read so
        // far would fail here.
        EXPECT_EQ(theStats->GetAdventureProgressDifficulty(), "");
        EXPECT_EQ(theStats->GetGlobalStat(0), 0u);
        EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(0), nullptr);
    }
}

TEST_F(StatsChunkTest, AProfileReadSetsTheContinueAndDifficultyChoices)
{
    struct Case
    {
        std::string difficulty;
        uint32_t completed;
        uint32_t achieved;
        Events fired;
    };
    // The completed value picks the first event, Hide for 1 and Show for 0; NOSAVEGAME adds a
    // further Hide, and the achievement at index 7 adds the difficulty event.
    const Case cases[] = {
        {"Easy", 1, 1, {"HideContinueGameButton", "UIShowInsaneDifficultySelection"}},
        {"Easy", 0, 0, {"ShowContinueGameButton"}},
        {"NOSAVEGAME", 0, 0, {"ShowContinueGameButton", "HideContinueGameButton"}},
        {"NOSAVEGAME", 1, 0, {"HideContinueGameButton", "HideContinueGameButton"}},
    };
    for (const Case& c : cases) {
        std::string achievements = Big32(12);
        for (int i = 0; i < 12; ++i)
            achievements += Big32(i == 7 ? c.achieved : 0);
        const std::string adventureList = Big32(12) + Values(11).substr(4) + Big32(c.completed);
        const std::string payload = Payload(Counted(c.difficulty), Values(15), achievements, adventureList);
        // Done before the recorder exists, so that events fired here would not count as the
        // read's.
        m_chunk.Initialize(*theStats);
        EventRecorder recorder({"HideContinueGameButton", "ShowContinueGameButton", "UIShowInsaneDifficultySelection"});
        QuilFileBinary file(new MemoryQuilFile(QuilPath(), std::ios_base::in | std::ios_base::binary, payload));
        m_chunk.Read(*theStats, file);
        EXPECT_EQ(recorder.Take(), c.fired) << c.difficulty << c.completed;
    }
}
}
