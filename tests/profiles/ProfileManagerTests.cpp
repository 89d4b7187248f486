/*
 * Checks how the text of a profile list is parsed, and that the list file, the profile files and
 * the selection stay in step while profiles are selected, created, removed and restored. The
 * parsing tests work on strings alone. The manager tests put files into the save folder, start the
 * profile system, act through its manager and read the files back. What is loaded at the moment
 * shows in the shared g_alpha: its text comes from the selected profile and goes back to that
 * profile's file when another is selected. Files must be in place before the start, which reads
 * them.
 */
#include "ProfileTestSupport.h"

#include "profiles/ProfileManager.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ProfileTestSupport;

namespace
{
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Builds each name from its pointer and length, so the copy needs no terminator, and gives a
// vector that compares directly with the expected names.
Names Plain(const ProfileManager::ProfileList& list)
{
    Names names;
    for (const auto& name : list)
        names.emplace_back(name.data(), name.size());
    return names;
}

struct ListCase
{
    const char* name;
    std::string text;
    // Empty when the text selects nothing, or when its first name is refused, as "../x" is below.
    std::string selected;
    Names list;
};

class ProfileListTest : public testing::TestWithParam<ListCase>
{
};

TEST_P(ProfileListTest, ReadsTheSelectedNameAndTheListWithoutDuplicates)
{
    const ListCase& c = GetParam();
    // A value no case expects: parsing has to overwrite it even when nothing is selected, or the
    // cases that expect an empty name fail.
    std::string selected = "unchanged";
    ProfileManager::ProfileList list;
    ProfileManager::ParseAvailableProfiles(c.text, selected, list);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(Plain(list), c.list);
}

// The first name in a text is the selection, the rest are the list. In CaseDuplicates the
// selection is Player1, the next line lists it, "player1" is dropped as the same name in another
// case, and PLAYER2 keeps its own spelling. GoogleTest builds the test names from the case names,
// so these must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lists, ProfileListTest,
    testing::Values(
        ListCase{"CaseDuplicates", "Player1\nPlayer1\nplayer1\nPLAYER2\n", "Player1", {"Player1", "PLAYER2"}},
        ListCase{"CarriageReturns", "Player1\r\nPlayer1\r\nplayer1\r\nPLAYER2\r\n", "Player1", {"Player1", "PLAYER2"}},
        ListCase{"NothingSelected", "NOPROFILESELECTED\nPlayer1\n", "", {"Player1"}},
        ListCase{"Empty", "", "", {}},
        ListCase{"WordsJoinedByOneSpace", "\n\n  Big   Bob\nBig Bob\n\tAnn\n", "Big Bob", {"Big Bob", "Ann"}},
        ListCase{"NamesThatCannotBeFiles",
                 "../x\nPlayer1\n../x\nPlayer123\n.hidden\na\\b\nPlayer2\n",
                 "",
                 {"Player1", "Player2"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(ProfileListReadLine, ASpaceAtALineEndJoinsTheNextLine)
{
    std::istringstream stream("Ann \nBob\nCid");
    // The break after "Ann " is swallowed and its space stays as the one between the words, so two
    // lines of the stream come back as one.
    EXPECT_EQ(ReadLine(stream), "Ann Bob");
    EXPECT_EQ(ReadLine(stream), "Cid");
    // The last line needed no break to be read; a read past the end gives an empty string.
    EXPECT_EQ(ReadLine(stream), "");
}

class ProfileManagerTest : public ProfileTest
{
protected:
    // Asks the system anew at each call, because some tests destroy it and start another.
    ProfileManager& Manager() { return theProfileSystem->GetProfileManager(); }
    // Listed and with files: Player1 ("one", selected) and Player2 ("two").
    void StartWithTwo()
    {
        // Player1 stands twice: first as the selection, then as a list entry.
        Put("Profiles.dat", "Player1\nPlayer1\nPlayer2\n");
        Put("Player1.prf", File("one", "b1"));
        Put("Player2.prf", File("two", "b2"));
        StartAndLoad();
    }
};

TEST_F(ProfileManagerTest, CreateSelectAndRemoveKeepTheListFile)
{
    StartWithTwo();
    EXPECT_EQ(g_alpha->m_text, "one");
    // Refused because Player2 is already listed; names that differ only in case count as the same.
    EXPECT_FALSE(Manager().CreateAndSelectProfile("player2"));

    // The selected one under another case: nothing saved, nothing loaded.
    const int writes = g_alpha->m_writes, reads = g_alpha->m_reads;
    EXPECT_TRUE(Manager().SelectProfile("PLAYER1"));
    EXPECT_EQ(g_alpha->m_writes, writes);
    EXPECT_EQ(g_alpha->m_reads, reads);

    // Changed in memory only, so that the next selection has something to save to Player1's file.
    g_alpha->m_text = "one-changed";
    EXPECT_TRUE(Manager().SelectProfile("player2"));
    // The selection takes the listed spelling, not the one asked for.
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player2");
    EXPECT_EQ(g_alpha->m_text, "two");
    // The second part was not touched and is written back as it was read.
    EXPECT_EQ(Saved("Player1.prf"), File("one-changed", "b1"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player2\nPlayer1\nPlayer2\n");

    // A new profile starts from the defaults, is written at once and goes to the end of the list.
    EXPECT_TRUE(Manager().CreateAndSelectProfile("Player3"));
    EXPECT_EQ(g_alpha->m_text, "default");
    EXPECT_EQ(Saved("Player3.prf"), File("default", "default"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player3\nPlayer1\nPlayer2\nPlayer3\n");

    // Removed without deleting: the first remaining is selected, the removed
    // one keeps its file and can be restored.
    EXPECT_TRUE(Manager().RemoveSelectedProfile(false));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\nPlayer2\n");
    // Restorable means having a file without being listed: Player2 is listed, and Player9 has no
    // file.
    EXPECT_TRUE(Manager().IsProfileRestorable("Player3"));
    EXPECT_FALSE(Manager().IsProfileRestorable("Player2"));
    EXPECT_FALSE(Manager().IsProfileRestorable("Player9"));
    EXPECT_TRUE(Manager().RestoreAndSelectProfile("Player3"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player3\nPlayer1\nPlayer2\nPlayer3\n");

    EXPECT_TRUE(Manager().RemoveProfile("Player1", true));
    EXPECT_FALSE(Exists("Player1.prf"));
    // The first removal took the name off the list, so there is nothing left to remove.
    EXPECT_FALSE(Manager().RemoveProfile("Player1", true));
    EXPECT_TRUE(Manager().RemoveProfile("Player3", true));
    EXPECT_TRUE(Manager().RemoveProfile("Player2", true));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "");
    // With the last profile gone the list file is emptied, not deleted.
    EXPECT_EQ(Saved("Profiles.dat"), "");
    EXPECT_TRUE(Exists("Profiles.dat"));
    EXPECT_FALSE(Manager().RemoveSelectedProfile(true));
}

TEST_F(ProfileManagerTest, AProfileWhoseFileWentCannotBeSelectedAndNothingIsRewritten)
{
    StartWithTwo();
    // Deleted after the start, so the manager still lists a profile that can no longer be read.
    std::filesystem::remove(m_folders.Save().Path() / "Profiles" / "Player2.prf");
    g_alpha->m_text = "one-changed";
    EXPECT_FALSE(Manager().SelectProfile("Player2"));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    // Player1 was saved on the way out and is loaded again.
    EXPECT_EQ(Saved("Player1.prf"), File("one-changed", "b1"));
    EXPECT_EQ(g_alpha->m_text, "one-changed");
    EXPECT_FALSE(Exists("Player2.prf"));
    // The failed selection leaves the list as it was, the name without a file included.
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\nPlayer2\n");

    // Restoring a name without a file fails the same way and lists nothing.
    EXPECT_FALSE(Manager().RestoreAndSelectProfile("Player5"));
    EXPECT_EQ(Plain(Manager().GetAvailableProfiles()), (Names{"Player1", "Player2"}));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
}

TEST_F(ProfileManagerTest, AFailedCreationKeepsTheOldFileAndListsNothing)
{
    Put("Profiles.dat", "Player1\nPlayer1\n");
    Put("Player1.prf", File("one", "b1"));
    // Has a file but is not listed, so the name is free to create and a creation that went through
    // would replace this data.
    Put("Player2.prf", File("old", "data"));
    StartAndLoad();
    // Storage fails both writes: the profile left, then the new one.
    HostNAND::Get().ForceResult(HostNAND::CALL_SAFE_CLOSE, NAND_RESULT_ACCESS_DENIED, 2);
    EXPECT_FALSE(Manager().CreateAndSelectProfile("Player2"));
    EXPECT_EQ(Saved("Player2.prf"), File("old", "data"));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    EXPECT_EQ(Plain(Manager().GetAvailableProfiles()), Names{"Player1"});
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\n");

    // Names that cannot be files are refused before storage sees them.
    EXPECT_FALSE(Manager().CreateAndSelectProfile("../x"));
    EXPECT_FALSE(Manager().CreateAndSelectProfile("Player123"));
}

// A list that names no profile or could not be read in full is made again
// from the profile files there: none is lost, none is made anew over its
// file, and a damaged list is kept as "Profiles.bad" before it is written.
TEST_F(ProfileManagerTest, ADamagedListIsMadeAgainFromTheProfileFiles)
{
    // A fixed seed and unsigned wraparound give the same 300 bytes on every run; the first is 7 >>
    // 16, a zero byte.
    std::string random;
    for (unsigned int i = 0, x = 7; i < 300; ++i, x = x * 1103515245 + 12345)
        random += static_cast<char>(x >> 16);
    // Well-formed lines of 8 bytes, repeated until the text is 1 to 8 bytes over the limit, so
    // that its length is the one thing wrong with it.
    std::string tooLong;
    while (tooLong.size() <= static_cast<size_t>(ProfileManager::MAXIMUM_LIST_FILE_SIZE))
        tooLong += "Player1\n";
    enum Kind
    {
        NO_FILE,
        TEXT,
        LARGER_THAN_STORAGE_READS,
        FOLDER
    };
    const struct
    {
        const char* name;
        Kind kind;
        std::string list;
        bool isKept;  // as Profiles.bad
        // When false, the list is rebuilt in memory alone and what stands at Profiles.dat stays
        // there.
        bool isWritten;
        // The first profile found, unless the text begins with a whole name whose file exists. The
        // oversized file begins with Player2 and still ends with Player1 selected, as its text is
        // not used.
        const char* selected = "Player1";
    } cases[] = {
        {"missing", NO_FILE, "", false, true},
        {"empty", TEXT, "", false, true},
        {"blank", TEXT, "\n  \n\t\r\n", false, true},
        {"nothing selected and none listed", TEXT, "NOPROFILESELECTED\n", false, true},
        {"random bytes", TEXT, random, true, true},
        {"too long for a list", TEXT, tooLong, true, true},
        // Cut while it was written: the profiles after the cut are listed
        // again, and the selection, whose file is there, stays.
        {"cut inside its last name", TEXT, "Player4\nPlayer1\nPlay", true, true, "Player4"},
        {"cut inside its selected name", TEXT, "Play", true, true},
        {"cut after a carriage return", TEXT, "Player1\r\nPlayer1\r\nPlayer2\r", true, true},
        {"larger than a saved file may be", LARGER_THAN_STORAGE_READS, "Player2\n", false, false},
        {"a folder", FOLDER, "", false, false},
    };
    const fs::path folder = m_folders.Save().Path() / "Profiles";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, such as its Profiles.bad or the folder in the list's
        // place.
        fs::remove_all(folder);
        std::vector<std::string> files;
        for (int number = 1; number <= 4; ++number) {
            const std::string name = "Player" + std::to_string(number);
            // A different text for each number, so that a profile loaded or saved under the wrong
            // name shows.
            files.push_back(File("one" + std::to_string(number), "b"));
            Put(name + ".prf", files.back());
        }
        if (c.kind == FOLDER)
            fs::create_directories(folder / "Profiles.dat");
        else if (c.kind == TEXT)
            Put("Profiles.dat", c.list);
        else if (c.kind == LARGER_THAN_STORAGE_READS)
            PutLarger("Profiles.dat", c.list);

        StartAndLoad();
        EXPECT_EQ(Plain(Manager().GetAvailableProfiles()), (Names{"Player1", "Player2", "Player3", "Player4"}));
        EXPECT_EQ(Manager().GetSelectedProfileName(), c.selected);
        // Dropping the six letters of "Player" leaves the number: Player4 must have loaded "one4".
        EXPECT_EQ(g_alpha->m_text, "one" + std::string(c.selected).substr(6));
        const std::string rebuilt = std::string(c.selected) + "\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n";
        if (c.isWritten)
            EXPECT_EQ(Saved("Profiles.dat"), rebuilt);
        else if (c.kind == LARGER_THAN_STORAGE_READS)
            EXPECT_GT(SizeOf("Profiles.dat"), 4u * 1024 * 1024);
        else
            EXPECT_TRUE(fs::is_directory(folder / "Profiles.dat"));
        // Compared inside EXPECT_TRUE, so a failure does not print the random bytes or the
        // overlong text.
        if (c.isKept)
            EXPECT_TRUE(Saved("Profiles.bad") == c.list);
        else
            EXPECT_FALSE(Exists("Profiles.bad"));
        // The system is shut down before the profile files are compared, so a write made on the
        // way out is caught too.
        theProfileSystem->PrepareForShutdown();
        theProfileSystem.DoDestroy();
        for (int number = 1; number <= 4; ++number)
            EXPECT_EQ(Saved("Player" + std::to_string(number) + ".prf"), files[number - 1]) << number;
    }
}

// While any profile is listed, one is selected and read at start: the list's
// own choice when it is listed, the first listed otherwise.
TEST_F(ProfileManagerTest, WhileAProfileIsListedOneIsSelected)
{
    // The first case lists Player2 ahead of Player1, which shows that the fallback follows the
    // list's order and not the names'. In the last, "player2" finds its entry despite the case and
    // takes the listed spelling.
    const struct
    {
        const char* list;
        const char* selected;
        const char* alpha;
    } cases[] = {
        {"NOPROFILESELECTED\nPlayer2\nPlayer1\n", "Player2", "two"},
        {"Player9\nPlayer1\nPlayer2\n", "Player1", "one"},
        {"player2\nPlayer1\nPlayer2\n", "Player2", "two"},
    };
    Put("Player1.prf", File("one", "b1"));
    Put("Player2.prf", File("two", "b2"));
    // Removed from the list, not deleted: a whole list leaves it unlisted.
    Put("Player3.prf", File("three", "b3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Put("Profiles.dat", c.list);
        StartAndLoad();
        EXPECT_EQ(Manager().GetSelectedProfileName(), c.selected);
        EXPECT_EQ(g_alpha->m_text, c.alpha);
        // Being restorable proves Player3 is not listed: a wrong selection alone does not cause
        // the list to be rebuilt from the files.
        EXPECT_TRUE(Manager().IsProfileRestorable("Player3"));
        theProfileSystem->PrepareForShutdown();
        theProfileSystem.DoDestroy();
    }
}
}
