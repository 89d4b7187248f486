#include "ProfileTestSupport.h"

#include "profiles/ProfileManager.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ProfileTestSupport;

namespace
{
using Names = std::vector<std::string>;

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
    std::string selected;
    Names list;
};

class ProfileListTest : public testing::TestWithParam<ListCase>
{
};

TEST_P(ProfileListTest, ReadsTheSelectedNameAndTheListWithoutDuplicates)
{
    const ListCase& c = GetParam();
    std::string selected = "unchanged";
    ProfileManager::ProfileList list;
    ProfileManager::ParseAvailableProfiles(c.text, selected, list);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(Plain(list), c.list);
}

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
    EXPECT_EQ(ReadLine(stream), "Ann Bob");
    EXPECT_EQ(ReadLine(stream), "Cid");
    EXPECT_EQ(ReadLine(stream), "");
}

class ProfileManagerTest : public ProfileTest
{
protected:
    ProfileManager& Manager() { return theProfileSystem->GetProfileManager(); }
    // Listed and with files: Player1 ("one", selected) and Player2 ("two").
    void StartWithTwo()
    {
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
    EXPECT_FALSE(Manager().CreateAndSelectProfile("player2"));

    // The selected one under another case: nothing saved, nothing loaded.
    const int writes = g_alpha->m_writes, reads = g_alpha->m_reads;
    EXPECT_TRUE(Manager().SelectProfile("PLAYER1"));
    EXPECT_EQ(g_alpha->m_writes, writes);
    EXPECT_EQ(g_alpha->m_reads, reads);

    g_alpha->m_text = "one-changed";
    EXPECT_TRUE(Manager().SelectProfile("player2"));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player2");
    EXPECT_EQ(g_alpha->m_text, "two");
    EXPECT_EQ(Saved("Player1.prf"), File("one-changed", "b1"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player2\nPlayer1\nPlayer2\n");

    EXPECT_TRUE(Manager().CreateAndSelectProfile("Player3"));
    EXPECT_EQ(g_alpha->m_text, "default");
    EXPECT_EQ(Saved("Player3.prf"), File("default", "default"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player3\nPlayer1\nPlayer2\nPlayer3\n");

    // Removed without deleting: the first remaining is selected, the removed
    // one keeps its file and can be restored.
    EXPECT_TRUE(Manager().RemoveSelectedProfile(false));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\nPlayer2\n");
    EXPECT_TRUE(Manager().IsProfileRestorable("Player3"));
    EXPECT_FALSE(Manager().IsProfileRestorable("Player2"));
    EXPECT_FALSE(Manager().IsProfileRestorable("Player9"));
    EXPECT_TRUE(Manager().RestoreAndSelectProfile("Player3"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player3\nPlayer1\nPlayer2\nPlayer3\n");

    EXPECT_TRUE(Manager().RemoveProfile("Player1", true));
    EXPECT_FALSE(Exists("Player1.prf"));
    EXPECT_FALSE(Manager().RemoveProfile("Player1", true));
    EXPECT_TRUE(Manager().RemoveProfile("Player3", true));
    EXPECT_TRUE(Manager().RemoveProfile("Player2", true));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "");
    EXPECT_EQ(Saved("Profiles.dat"), "");
    EXPECT_TRUE(Exists("Profiles.dat"));
    EXPECT_FALSE(Manager().RemoveSelectedProfile(true));
}

TEST_F(ProfileManagerTest, AProfileWhoseFileWentCannotBeSelectedAndNothingIsRewritten)
{
    StartWithTwo();
    std::filesystem::remove(m_folders.Save().Path() / "Profiles" / "Player2.prf");
    g_alpha->m_text = "one-changed";
    EXPECT_FALSE(Manager().SelectProfile("Player2"));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    // Player1 was saved on the way out and is loaded again.
    EXPECT_EQ(Saved("Player1.prf"), File("one-changed", "b1"));
    EXPECT_EQ(g_alpha->m_text, "one-changed");
    EXPECT_FALSE(Exists("Player2.prf"));
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\nPlayer2\n");

    // Restoring a name without a file fails the same way and lists nothing.
    EXPECT_FALSE(Manager().RestoreAndSelectProfile("Player5"));
    EXPECT_EQ(Plain(Manager().GetAvailableProfiles()), (Names{"Player1", "Player2"}));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
}

TEST_F(ProfileManagerTest, AFailedCreationKeepsTheOldFileAndListsNothing)
{
    Put("Player2.prf", File("old", "data"));
    StartAndLoad();
    HostNAND::Get().FailNextRename();
    EXPECT_FALSE(Manager().CreateAndSelectProfile("Player2"));
    EXPECT_EQ(Saved("Player2.prf"), File("old", "data"));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "");
    EXPECT_TRUE(Manager().GetAvailableProfiles().empty());
    EXPECT_FALSE(Exists("Profiles.dat"));

    // Names that cannot be files are refused before storage sees them.
    EXPECT_FALSE(Manager().CreateAndSelectProfile("../x"));
    EXPECT_FALSE(Manager().CreateAndSelectProfile("Player123"));
}
}
