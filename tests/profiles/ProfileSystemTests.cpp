/*
 * Drives the profile system from start-up to save over a temporary storage folder, and checks the
 * exact bytes it leaves there. A test puts "Profiles.dat" and the profile files in place, creates
 * the system, lets the Alpha and Beta subsystems ask for their chunks, then ends loading; that
 * order matters, because chunks are read between the start and the end of loading. Results are
 * seen through the two subsystems' texts, the files read back and the captured log. The damage
 * tests share one rule: what can be read is used, and a file not read in full is copied aside
 * before a save replaces it, or is not replaced.
 */
#include "ProfileTestSupport.h"
#include "tests/GameRun.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "platform/wii/WiiFileSystem.h"
#include "profiles/ProfileChunk.h"
#include "profiles/ProfileManager.h"

#include <gtest/gtest.h>

using namespace ProfileTestSupport;

namespace
{
using ProfileSystemTest = ProfileTest;

// The first line names the selected profile and the lines after it list the available ones, so a
// single player appears twice.
constexpr const char* PLAYER1_LIST = "Player1\nPlayer1\n";

// No file is put in place first, so the bytes compared come from this one write. Alpha comes
// before Beta because the fixture requests the subsystems in that order.
TEST_F(ProfileSystemTest, WritesEveryChunkInRequestOrderWithItsSizePatched)
{
    Start();
    g_alpha->m_text = "abc";
    // An empty text makes the test chunk write nothing, so Beta's record must still be there with
    // a size of 0.
    g_beta->m_text = "";
    EXPECT_TRUE(theProfileSystem->WriteProfile("Player1"));
    EXPECT_EQ(Saved("Player1.prf"), Big32(1) + Record("Alpha", 1, Big32(3) + "abc") + Record("Beta", 2, ""));
    // Counts the layout by hand, apart from the Record helper: 4 bytes of file version, then for
    // Alpha 4 of name length, 5 of name, 8 of version and size and 7 of payload, then for Beta 4,
    // 4 and 8 with no payload. That is 44 bytes.
    EXPECT_EQ(Saved("Player1.prf").size(), 4u + 4 + 5 + 8 + 7 + 4 + 4 + 8);

    // An empty profile name is refused with false.
    EXPECT_FALSE(theProfileSystem->WriteProfile(""));
    EXPECT_EQ(ProfileSystem::GetProfileFileName("Player1"), "Player1.prf");
}

// Start alone gives the subsystems nothing; their texts come from the chunk requests that follow
// it, made while the file is open for reading.
TEST_F(ProfileSystemTest, StartUpRequestsInitializeAndReadTheSelectedProfile)
{
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", File("first", "second"));
    Start();
    RequestChunks();
    EXPECT_EQ(g_alpha->m_text, "first");
    EXPECT_EQ(g_beta->m_text, "second");

    // A request once loading is over finds the file closed, and leaves the
    // subsystem's data as they are.
    FinishLoading();
    // A value that is neither in the file nor a default, so a late request that read again or
    // reset the data would show.
    g_alpha->m_text = "played";
    FileTestSupport::LogCapture log;
    g_alpha->LoadProfileData();
    EXPECT_NE(log.Take().find("Subsystem 'Alpha' asked for profile chunk (current profile is 'Player1'), but the "
                              "file is not open for reading."),
              std::string::npos);
    EXPECT_EQ(g_alpha->m_text, "played");
}

// With nothing selected, or the selected profile's file gone, every
// subsystem still starts from a new profile's defaults.
TEST_F(ProfileSystemTest, WithoutAProfileToReadEverySubsystemStartsFromDefaults)
{
    for (const char* list : {"", PLAYER1_LIST}) {
        SCOPED_TRACE(list);
        Put("Profiles.dat", list);
        // Set again on each pass, so that "default" must have been assigned in this pass and is
        // not left over from the one before.
        g_alpha->m_text = g_beta->m_text = "constructed";
        StartAndLoad();
        EXPECT_EQ(g_alpha->m_text, "default");
        EXPECT_EQ(g_beta->m_text, "default");
        // The system is destroyed so that the next pass's Start creates a new one, which reads the
        // files put in place for that pass.
        theProfileSystem->PrepareForShutdown();
        theProfileSystem.DoDestroy();
    }
}

// The file version is checked ahead of the records: Alpha's record here is well formed and has the
// right chunk version, yet it is not used.
TEST_F(ProfileSystemTest, AFileOfAnotherVersionLoadsNothing)
{
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", Big32(2) + Record("Alpha", 1, Text("first")));
    FileTestSupport::LogCapture log;
    Start();
    RequestChunks();
    EXPECT_NE(log.Take().find("Tried to read profile 'Player1' which is version '2', current version is '1'."),
              std::string::npos);
    EXPECT_EQ(g_alpha->m_text, "default");
    // Shows that the chunk's own read was not called at all, which the default text alone would
    // not prove.
    EXPECT_EQ(g_alpha->m_reads, 0);
    FinishLoading();
    // Loading the same file again once start-up is over is refused too, and the caller learns it
    // from the result.
    EXPECT_FALSE(theProfileSystem->LoadProfile());
}

// A chunk's version stands apart from the file's. Beta is at version 2, so 1 and 3 try the
// versions on both sides of it; only an exact match is read, and both give the same log line.
// Alpha's record is still read.
TEST_F(ProfileSystemTest, AChunkOfAnotherVersionIsSkipped)
{
    for (const uint32_t version : {1u, 3u}) {
        SCOPED_TRACE(version);
        Put("Profiles.dat", PLAYER1_LIST);
        Put("Player1.prf", Big32(1) + Record("Alpha", 1, Text("first")) + Record("Beta", version, Text("second")));
        FileTestSupport::LogCapture log;
        Start();
        RequestChunks();
        EXPECT_NE(log.Take().find("Profile 'Player1' had old version of profile data for subsystem profile chunk "
                                  "'Beta', skipping read."),
                  std::string::npos);
        EXPECT_EQ(g_alpha->m_text, "first");
        EXPECT_EQ(g_beta->m_text, "default");
        FinishLoading();
        theProfileSystem->PrepareForShutdown();
        theProfileSystem.DoDestroy();
    }
}

// The unknown record sits between the two known ones, so Beta's text also proves that the reader
// steps over it by its size.
TEST_F(ProfileSystemTest, ARecordNobodyReadsIsNamedAndDroppedByTheNextSave)
{
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", Big32(1) + Record("Alpha", 1, Text("first")) + Record("Legacy", 7, "old") +
                           Record("Beta", 2, Text("second")));
    Start();
    RequestChunks();
    // Captured only from here, since a record counts as unread once loading ends; until then some
    // subsystem could still ask for it.
    FileTestSupport::LogCapture log;
    FinishLoading();
    EXPECT_NE(log.Take().find("Chunk data found for subsystem 'Legacy' which was not read."), std::string::npos);
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    // A save writes the chunks of the present subsystems and does not carry unknown records over,
    // so Legacy is gone from the file.
    EXPECT_EQ(Saved("Player1.prf"), File("first", "second"));
}

// One damaged file and what must come of it. Both texts are given because the damage may leave
// either chunk readable.
struct DamageCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    std::string bytes;
    // Looked for as a part of the log, so other lines may stand around it. The byte it names is an
    // offset from the start of the file.
    const char* line;
    const char* alpha;
    const char* beta;
};

// Adds the parameter to the ordinary fixture, so each case runs with its own storage folder and
// subsystems.
class ProfileDamageTest : public ProfileTest, public testing::WithParamInterface<DamageCase>
{
};

// A file's start rather than a bare record: it includes the 4 bytes of file version. Its length is
// 4 + 4 + 5 + 4 + 4 + 9 = 30 bytes, so whatever a case appends begins at byte 30. BETA is a record
// alone and can be appended to it.
const std::string ALPHA = Big32(1) + Record("Alpha", 1, Text("first"));
const std::string BETA = Record("Beta", 2, Text("second"));

// Records of chunks nobody reads, each of 15 bytes: the file's records are
// bounded, since each one found is kept until the end of start-up.
std::string UnknownRecords(int count)
{
    // Counting from 10 keeps the names at three characters, "L10", "L11" and so on, which gives 4
    // + 3 + 4 + 4 = 15 bytes a record. A count above 90 would reach "L100" and break the sizes
    // that the offsets in the table rest on.
    std::string records;
    for (int i = 0; i < count; ++i)
        records += Record("L" + std::to_string(10 + i), 1, "");
    return records;
}

// Damage must not throw away what was read before it, and loading must not repair, rewrite or
// remove the file.
TEST_P(ProfileDamageTest, TheRecordsBeforeTheDamageAreReadAndTheFileStays)
{
    const DamageCase& c = GetParam();
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", c.bytes);
    FileTestSupport::LogCapture log;
    StartAndLoad();
    EXPECT_NE(log.Take().find(c.line), std::string::npos) << c.line;
    EXPECT_EQ(g_alpha->m_text, c.alpha);
    EXPECT_EQ(g_beta->m_text, c.beta);
    theProfileSystem->PrepareForShutdown();
    // No save was asked for, so neither loading nor shutting down may have touched the profile or
    // the list.
    EXPECT_EQ(Saved("Player1.prf"), c.bytes);
    EXPECT_EQ(Saved("Profiles.dat"), PLAYER1_LIST);
}

// Damage in a record's frame is reported at the record's first byte, 30 after ALPHA, wherever in
// the record the cut falls: 14 bytes of BETA end two bytes into its size. Damage found by a chunk
// is reported at its payload, for Alpha 4 + 4 + 5 + 8 = 21, and the records after it are still
// read. In the bound's case Alpha and 63 unknown records make 64, so BETA is one too many, at 30 +
// 63 * 15 = 975. The huge lengths would wrap if they were added to a 32-bit offset.
INSTANTIATE_TEST_SUITE_P(
    Damage, ProfileDamageTest,
    testing::Values(
        DamageCase{"CutInAName", ALPHA + Big32(4) + "Be",
                   "Profile 'Player1' is damaged at byte 30: a chunk name runs past the end of the file", "first",
                   "default"},
        DamageCase{"CutInANameLength", ALPHA + std::string("\0\0", 2),
                   "Profile 'Player1' is damaged at byte 30: a chunk name's length is cut short", "first", "default"},
        DamageCase{"CutInASize", ALPHA + BETA.substr(0, 14),
                   "Profile 'Player1' is damaged at byte 30: the version or size of chunk 'Beta' is cut short",
                   "first", "default"},
        DamageCase{"CutInAPayload", ALPHA + BETA.substr(0, BETA.size() - 1),
                   "Profile 'Player1' is damaged at byte 30: the data of chunk 'Beta' runs past the end of the file",
                   "first", "default"},
        DamageCase{"HugeNameLength", ALPHA + Big32(0xFFFFFFFF) + "Beta",
                   "Profile 'Player1' is damaged at byte 30: a chunk name runs past the end of the file", "first",
                   "default"},
        DamageCase{"HugeSize", ALPHA + Big32(4) + "Beta" + Big32(2) + Big32(0xFFFFFFFF) + Text("second"),
                   "Profile 'Player1' is damaged at byte 30: the data of chunk 'Beta' runs past the end of the file",
                   "first", "default"},
        DamageCase{"EmptyName", ALPHA + Big32(0) + BETA,
                   "Profile 'Player1' is damaged at byte 30: a chunk has an empty name", "first", "default"},
        DamageCase{"ChunkReadsPastItsRecord",
                   Big32(1) + Record("Alpha", 1, Big32(9) + "first") + Record("Beta", 2, Text("second")),
                   "Profile 'Player1' is damaged at byte 21: chunk 'Alpha' reads past its record", "default",
                   "second"},
        DamageCase{"MoreRecordsThanTheBound", ALPHA + UnknownRecords(63) + BETA,
                   "Profile 'Player1' is damaged at byte 975: it holds more than 64 records", "first", "default"},
        DamageCase{"CutInTheVersion", std::string("\0\0", 2),
                   "Profile 'Player1' is damaged at byte 0: the file version is cut short", "default", "default"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A file that loads only in part, or not at all. Beta's expected text is not held here; the check
// of the saved file takes whatever Beta has after loading.
struct UnreadCase
{
    // Only used to trace a failure, so it may hold spaces, unlike the name of a DamageCase.
    const char* name;
    std::string bytes;
    const char* alpha;  // as read
};

// A profile that was not read in full is kept, once, as "Player1.bad"
// before it is first written; the save holds what could be read.
TEST_F(ProfileSystemTest, AProfileNotReadInFullIsKeptOnceBeforeItIsWritten)
{
    // Covers the ways a file can hold more than was read: a refused file version, a cut, a skipped
    // or failed chunk, a record without a reader and a second record of one name. In the last two
    // both chunks load properly, yet a save would still drop bytes, so the copy is due there too.
    const UnreadCase cases[] = {
        {"another version", Big32(2) + Record("Alpha", 1, Text("first")), "default"},
        {"a newer version", Big32(0xFFFFFFFF) + Record("Alpha", 1, Text("first")), "default"},
        {"cut in the version", std::string("\0\0", 2), "default"},
        {"cut in a record", ALPHA + BETA.substr(0, 14), "first"},
        {"a chunk of another version", ALPHA + Record("Beta", 3, Text("second")), "first"},
        {"a chunk that reads past its record", ALPHA + Record("Beta", 2, Big32(9) + "second"), "first"},
        {"a record nobody reads", ALPHA + Record("Legacy", 7, "old") + BETA, "first"},
        {"a duplicate record", ALPHA + Record("Alpha", 1, Text("again")) + BETA, "first"},
    };
    // Player2 is listed but not selected. Its file must stay as it is, and no copy of it may
    // appear.
    const std::string other = File("two", "b2");
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Put("Profiles.dat", "Player1\nPlayer1\nPlayer2\n");
        Put("Player1.prf", c.bytes);
        Put("Player2.prf", other);
        // The storage folder is shared by the passes, so the copy left by the pass before is
        // removed to start clean.
        std::filesystem::remove(m_folders.Save().Path() / "Profiles" / "Player1.bad");
        StartAndLoad();
        EXPECT_EQ(g_alpha->m_text, c.alpha);
        // Begun after loading, so that the text counted below holds only what the two saves say.
        FileTestSupport::LogCapture log;
        EXPECT_TRUE(theProfileSystem->SaveProfile());
        // The second save finds a file that the first one wrote. Were it copied aside as well, the
        // new text would replace the player's original bytes in "Player1.bad".
        g_alpha->m_text = "later";
        EXPECT_TRUE(theProfileSystem->SaveProfile());
        const std::string said = log.Take();
        EXPECT_EQ(CountOf(said, "Player1.prf' was not read in full; it is kept as '"), 1u) << said;
        EXPECT_NE(said.find("Player1.bad' before it is written anew."), std::string::npos) << said;
        // The copy is byte for byte the file as found, including the parts that could not be
        // understood.
        EXPECT_EQ(Saved("Player1.bad"), c.bytes);
        EXPECT_EQ(Saved("Player1.prf"), File("later", g_beta->m_text));
        EXPECT_EQ(Saved("Player2.prf"), other);
        EXPECT_FALSE(Exists("Player2.bad"));
        theProfileSystem->PrepareForShutdown();
        theProfileSystem.DoDestroy();
    }

    // A profile read whole is written without a copy.
    std::filesystem::remove(m_folders.Save().Path() / "Profiles" / "Player1.bad");
    Put("Player1.prf", File("first", "second"));
    StartAndLoad();
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    EXPECT_FALSE(Exists("Player1.bad"));
}

// A profile found unread at each of several starts keeps each copy, the
// newest as "Player1.bad"; past the bound the oldest goes.
TEST_F(ProfileSystemTest, AProfileUnreadAtEachStartKeepsEachCopyUpToTheBound)
{
    Put("Profiles.dat", PLAYER1_LIST);
    // In order of age, newest first. The index into this list matches the index into the damaged
    // files below.
    const std::vector<std::string> copies = {"Player1.bad", "Player1.ba1", "Player1.ba2", "Player1.ba3"};
    std::vector<std::string> damaged;
    for (int start = 0; start < 6; ++start) {
        SCOPED_TRACE(start);
        // Inserted at the front, so the index is the number of starts since. After the sixth start
        // the copies hold starts 5, 4, 3 and 2, while those of starts 0 and 1 are gone.
        damaged.insert(damaged.begin(), Big32(2) + Record("Alpha", 1, Text("start " + std::to_string(start))));
        // The save of the pass before left a whole file, so it has to be damaged anew to call for
        // another copy.
        Put("Player1.prf", damaged.front());
        StartAndLoad();
        EXPECT_TRUE(theProfileSystem->SaveProfile());
        theProfileSystem->PrepareForShutdown();
        theProfileSystem.DoDestroy();
        for (std::size_t age = 0; age < copies.size(); ++age) {
            // Checks both ways: a copy exists once there have been enough starts, and is absent
            // before that.
            ASSERT_EQ(Exists(copies[age]), age < damaged.size()) << copies[age];
            if (age < damaged.size()) {
                EXPECT_EQ(Saved(copies[age]), damaged[age]) << copies[age];
            }
        }
    }
    // Six starts would have filled this name if there were no bound of four copies.
    EXPECT_FALSE(Exists("Player1.ba4"));
}

// Storage with no room to move an older copy on (no file can be made, as
// when it is full) does not stop the saves: the newest copy takes the place
// of the one before it, which is given up with one line, and the profile is
// saved.
TEST_F(ProfileSystemTest, AnOlderCopyThatCannotBeMovedOnIsGivenUpAndTheSavesGoOn)
{
    Put("Profiles.dat", PLAYER1_LIST);
    // Stands for the copy of an earlier start, which would normally move on to "Player1.ba1".
    Put("Player1.bad", "the copy kept before");
    const std::string damaged = Big32(2) + Record("Alpha", 1, Text("now"));
    Put("Player1.prf", damaged);
    StartAndLoad();
    // Set only after loading, so the start-up runs on storage that works and the failures meet the
    // saves alone.
    HostNAND::Get().ForceResult(HostNAND::CALL_CREATE, NAND_RESULT_NO_MORE_INODES, 20);
    FileTestSupport::LogCapture log;
    g_alpha->m_text = "saved";
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    // The second save must not report again: the copy was settled by the first, and the count
    // below stays at one.
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    const std::string said = log.Take();
    EXPECT_EQ(CountOf(said, "Player1.prf' was not read in full; it is kept as '" +
                                (m_folders.Save().Path() / "Profiles" / "Player1.bad").string() +
                                "' before it is written anew, over the copy kept before, which storage had no room "
                                "to move on."),
              1u)
        << said;
    EXPECT_FALSE(Exists("Player1.ba1"));
    // The copy holds the damaged file found at this start, not the older text and not the first
    // save's output.
    EXPECT_EQ(Saved("Player1.bad"), damaged);
    EXPECT_EQ(Saved("Player1.prf"), File("saved", g_beta->m_text));
}

// A profile storage would not read (here: larger than a saved file may be)
// cannot be copied either: it is never written, and the subsystems play on
// with a new profile's defaults.
TEST_F(ProfileSystemTest, AProfileThatCouldNotBeReadIsNeverWritten)
{
    Put("Profiles.dat", PLAYER1_LIST);
    // The file begins with a valid profile, followed by 65 pieces of 64 KiB, that is 4,259,840
    // bytes. Its size is therefore the only reason to refuse it.
    PutLarger("Player1.prf", File("first", "second"));
    const uintmax_t size = SizeOf("Player1.prf");
    FileTestSupport::LogCapture log;
    StartAndLoad();
    EXPECT_EQ(g_alpha->m_text, "default");
    EXPECT_FALSE(theProfileSystem->SaveProfile());
    // Refused again, so the block on writing lasts beyond the first attempt, while the line about
    // it is logged once.
    EXPECT_FALSE(theProfileSystem->SaveProfile());
    const std::string said = log.Take();
    EXPECT_EQ(CountOf(said, "Player1.prf' was not read in full, and could not be kept as 'Player1.bad'; it was not "
                            "written, so nothing in it is lost."),
              1u)
        << said;
    // Compared by size, which avoids reading the whole file into the test program's memory.
    EXPECT_EQ(SizeOf("Player1.prf"), size);
    EXPECT_FALSE(Exists("Player1.bad"));
}

#if QUIL_REPLACE_GLOBAL_NEW
// Memory running out while a chunk reads its record (the first region's
// heap told to have no block of the record's size) refuses that chunk as too
// big for the game, never with the allocator's exception: it takes its
// defaults, the others are read, and the file is kept before it is written.
// Only where the heap serves operator new: a sanitizer's allocator cannot be
// told to fail.
TEST_F(ProfileSystemTest, MemoryRunningOutWhileAChunkIsReadRefusesItAndKeepsTheFile)
{
    // Alpha's text of 40000 bytes is above the 32 KiB (32768 bytes) from which requests are made
    // to fail below, and Beta's six bytes are far under it. One limit thus fails one chunk and
    // spares the other.
    const std::string bytes = Big32(1) + Record("Alpha", 1, Text(std::string(40000, 'a'))) + BETA;
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", bytes);
    // Comes before the fault, so that only the chunks' reading runs short of memory.
    Start();
    FileTestSupport::LogCapture log;
    {
        // Held by a scope, so the limit is lifted even if reading throws. Left in place, it would
        // make large requests fail in whatever runs afterwards.
        struct Fault
        {
            Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(32 * 1024); }
            ~Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(0); }
        } fault;
        RequestChunks();
    }
    FinishLoading();
    EXPECT_NE(log.Take().find("Profile 'Player1' is damaged at byte 21: chunk 'Alpha' could not be read: it is too "
                              "big for the game: there is not enough memory to read it"),
              std::string::npos);
    EXPECT_EQ(g_alpha->m_text, "default");
    EXPECT_EQ(g_beta->m_text, "second");
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    // The refused record is still whole in the copy, although the save that follows it holds
    // Alpha's default.
    EXPECT_EQ(Saved("Player1.bad"), bytes);
    EXPECT_EQ(Saved("Player1.prf"), File("default", "second"));
}
#endif

// The repeated name is no damage that ends the reading: Beta's record comes after the duplicate
// and is still read.
TEST_F(ProfileSystemTest, ADuplicateRecordIsReportedAndTheFirstRead)
{
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", ALPHA + Record("Alpha", 1, Text("again")) + BETA);
    FileTestSupport::LogCapture log;
    StartAndLoad();
    EXPECT_NE(log.Take().find("Duplicate profile chunk data for subsystem 'Alpha' in profile 'Player1'"),
              std::string::npos);
    EXPECT_EQ(g_alpha->m_text, "first");
    EXPECT_EQ(g_beta->m_text, "second");
}

// Goes through three ways a save can fail, in storage, by an exception and by a failed stream, and
// after each the file must hold the old bytes in full.
TEST_F(ProfileSystemTest, AFailedSaveReportsFalseAndKeepsTheOldFileWhole)
{
    Put("Profiles.dat", PLAYER1_LIST);
    const std::string old = File("first", "second");
    Put("Player1.prf", old);
    StartAndLoad();

    // The rename that ends the safe write fails.
    g_alpha->m_text = "changed";
    // Affects one rename only, so each failure wanted needs its own call.
    HostNAND::Get().FailNextRename();
    EXPECT_FALSE(theProfileSystem->SaveProfile());
    EXPECT_EQ(Saved("Player1.prf"), old);

    // A chunk that throws: nothing reaches storage.
    g_beta->m_text = "throw";
    FileTestSupport::LogCapture log;
    EXPECT_FALSE(theProfileSystem->SaveProfile());
    EXPECT_NE(log.Take().find("Profile 'Player1' was not saved: the text cannot be written"), std::string::npos);
    EXPECT_EQ(Saved("Player1.prf"), old);
    // A chunk whose stream failed while it wrote.
    g_beta->m_text = "fail";
    // A capture of its own, so this message cannot be mistaken for the one of the save before.
    FileTestSupport::LogCapture failedLog;
    EXPECT_FALSE(theProfileSystem->SaveProfile());
    EXPECT_NE(failedLog.Take().find("Profile 'Player1' was not saved: chunk 'Beta' could not be written"),
              std::string::npos);
    EXPECT_EQ(Saved("Player1.prf"), old);

    g_beta->m_text = "fine";
    // The system recovers without a restart. Alpha's "changed", refused three times, is still in
    // memory and is written now.
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    EXPECT_EQ(Saved("Player1.prf"), File("changed", "fine"));
}

// A save that storage did not take is told once on the screen, for a
// while: the player would otherwise play on believing the progress kept.
// The saves go on, and a later one that succeeds is kept.
TEST_F(ProfileSystemTest, AFailedSaveIsToldOnTheScreenOnce)
{
    // Holds the error list that the notice appears in; the checks read it through this object.
    StorageTestSupport::TestApplication application;
    auto& fileSystem = static_cast<WiiFileSystem&>(*theFileSystem);
    Put("Profiles.dat", PLAYER1_LIST);
    const std::string old = File("first", "second");
    Put("Player1.prf", old);
    StartAndLoad();
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    // A notice is shown by the file system's update, not by the save itself, so the list is looked
    // at after one. This first look proves that a successful save raises nothing.
    fileSystem.Update();
    EXPECT_EQ(application.GetErrorFromList(), nullptr);

    g_alpha->m_text = "changed";
    // Both failures fall before the next update, so two failed saves in a row must still give a
    // single notice.
    for (int save = 0; save < 2; ++save) {
        HostNAND::Get().FailNextRename();
        EXPECT_FALSE(theProfileSystem->SaveProfile());
    }
    EXPECT_EQ(Saved("Player1.prf"), old);
    // Shown at the next frame, for ten seconds.
    const StorageTestSupport::ErrorFrames shown =
        StorageTestSupport::RunFramesWhileAnErrorShows(fileSystem, application, StorageTestSupport::NTSC_FRAME_SECONDS);
    EXPECT_EQ(shown.text, "#SAVE_FAILED");
    EXPECT_EQ(shown.frames, StorageTestSupport::NTSC_NOTICE_FRAMES);
    EXPECT_EQ(application.GetErrorFromList(), nullptr);

    // Fails once more after the notice has gone. The player has been told, so nothing new may
    // appear.
    HostNAND::Get().FailNextRename();
    EXPECT_FALSE(theProfileSystem->SaveProfile());
    fileSystem.Update();
    EXPECT_EQ(application.GetErrorFromList(), nullptr) << "told once";
    EXPECT_TRUE(theProfileSystem->SaveProfile());
    EXPECT_EQ(Saved("Player1.prf"), File("changed", "second"));
}

// The subsystems outlive the profile system here. A request made after its end must reach no
// handler: the text is neither read nor set to the default.
TEST_F(ProfileSystemTest, TheRequestHandlerEndsWithTheSystem)
{
    Put("Profiles.dat", PLAYER1_LIST);
    Put("Player1.prf", File("first", "second"));
    Start();
    theProfileSystem->PrepareForShutdown();
    theProfileSystem->Shutdown();
    theProfileSystem.DoDestroy();
    RequestChunks();
    EXPECT_EQ(g_alpha->m_text, "constructed");
}

// Goes by way of the base reference, as a chunk receives its subsystem, and compares addresses:
// the cast must give the object itself and not a copy.
TEST(ProfileChunk, CastSubsystemGivesTheSameObject)
{
    TextData data;
    SubsystemImplementation& base = data;
    EXPECT_EQ(&ProfileChunk::CastSubsystem<TextData>(base), &data);
}
}
