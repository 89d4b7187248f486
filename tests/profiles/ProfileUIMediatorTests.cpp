#include "ProfileTestSupport.h"

#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileManager.h"
#include "profiles/ProfileUIMediator.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ProfileTestSupport;

namespace
{
using Names = std::vector<std::string>;

void Fire(const std::string& eventName, const std::string& text = "")
{
    NamedParams params;
    if (!text.empty())
        params.SetParam<std::string>("String", text);
    theEventSystem->Fire(eventName, &params);
}

class ProfileUIMediatorTest : public ProfileTest
{
protected:
    ProfileManager& Manager() { return theProfileSystem->GetProfileManager(); }
    Names Listed()
    {
        Names names;
        for (const auto& name : Manager().GetAvailableProfiles())
            names.emplace_back(name.data(), name.size());
        return names;
    }
    Names Shown() const
    {
        std::vector<std::pair<std::string, LocalizedString>> entries;
        m_events.m_last.at("UIDisplayAvailableProfiles").GetParam("StringPairList", &entries);
        Names names;
        for (const auto& entry : entries)
            names.push_back(entry.first);
        return names;
    }
    bool WasFired(const std::string& eventName) const
    {
        return std::find(m_events.m_fired.begin(), m_events.m_fired.end(), eventName) != m_events.m_fired.end();
    }
    std::string Last(const std::string& eventName, const std::string& parameter) const
    {
        return GetText(m_events.m_last.at(eventName), parameter);
    }

    EventRecorder m_events{{"UIDisplaySelectedProfile", "UIDisplayAvailableProfiles", "UISetSelectedProfile",
                            "EnableCreateNewProfile", "DisableCreateNewProfile", "EnableDeletePlayer",
                            "DisableDeletePlayer", "OpenInputBox", "OpenMessageBox", "CloseInputBox",
                            "CloseMessageBox", "PopDialog"}};
};

TEST_F(ProfileUIMediatorTest, TheFirstStartMakesFourPlayersAndSelectsTheFirst)
{
    StartAndLoad();
    theProfileSystem->OnGameStart();
    for (const char* file : {"Player1.prf", "Player2.prf", "Player3.prf", "Player4.prf"})
        EXPECT_EQ(Saved(file), File("default", "default")) << file;
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n");
    EXPECT_EQ(Last("UIDisplaySelectedProfile", "Text"), "Player1");
    EXPECT_EQ(Shown(), (Names{"Player1", "Player2", "Player3", "Player4"}));
    EXPECT_EQ(Last("UISetSelectedProfile", "String"), "Player1");
    EXPECT_EQ(m_events.m_fired.back(), "DisableDeletePlayer");
}

TEST_F(ProfileUIMediatorTest, ConfirmsFillTheLowestFreeNumbers)
{
    Put("Profiles.dat", "Player3\nPlayer1\nPlayer3\n");
    Put("Player1.prf", File("one", "b"));
    Put("Player3.prf", File("three", "b"));
    StartAndLoad();
    theProfileSystem->OnGameStart();
    EXPECT_EQ(m_events.m_fired.back(), "EnableDeletePlayer");

    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player2"}));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player2");
    EXPECT_EQ(Last("UIDisplaySelectedProfile", "Text"), "Player2");
    m_events.m_fired.clear();
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player2", "Player4"}));
    EXPECT_TRUE(WasFired("DisableCreateNewProfile"));
    EXPECT_EQ(m_events.m_fired.back(), "EnableDeletePlayer");

    // All four in use: the proposed name stays, is listed, and the creation fails.
    m_events.m_fired.clear();
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Last("OpenMessageBox", "Text"), "#ProfileCreateFailed");
    EXPECT_EQ(Last("OpenMessageBox", "OkCommand"), "event DestroyMessageBoxDialog");
    EXPECT_EQ(Last("OpenMessageBox", "CancelCommand"), "");
    Fire("DestroyMessageBoxDialog");
    EXPECT_EQ(m_events.m_fired.back(), "CloseMessageBox");

    // Deleting Player2 frees its number for the next creation.
    Fire("OnSelectedProfile", "Player2");
    Fire("DeleteSelectedProfile");
    EXPECT_EQ(Last("OpenMessageBox", "Text"), "#ProfileDeleteAsk");
    EXPECT_EQ(Last("OpenMessageBox", "OkCommand"), "event DeleteSelectedProfileConfirm");
    EXPECT_EQ(Last("OpenMessageBox", "OkLabel"), "#Yes");
    Fire("DeleteSelectedProfileConfirm");
    EXPECT_FALSE(Exists("Player2.prf"));
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player4"}));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player4");
    EXPECT_EQ(m_events.m_fired.back(), "EnableCreateNewProfile");
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player4", "Player2"}));
}

TEST_F(ProfileUIMediatorTest, AnUnlistedFileBringsTheRestoreQuestion)
{
    Put("Profiles.dat", "Player1\nPlayer1\n");
    Put("Player1.prf", File("one", "b"));
    Put("Player2.prf", File("kept", "b"));
    StartAndLoad();
    theProfileSystem->OnGameStart();
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Last("OpenMessageBox", "Text"), "#ProfileExistingWantToRestore");
    EXPECT_EQ(Last("OpenMessageBox", "OkCommand"), "event CreateProfile");
    EXPECT_EQ(Last("OpenMessageBox", "CancelCommand"), "event RestoreProfile");
    EXPECT_EQ(Last("OpenMessageBox", "OkLabel"), "#ProfileReset");
    EXPECT_EQ(Last("OpenMessageBox", "CancelLabel"), "#ProfileRestore");
    EXPECT_EQ(Listed(), (Names{"Player1"}));

    Fire("RestoreProfile");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player2"}));
    EXPECT_EQ(g_alpha->m_text, "kept");
    EXPECT_EQ(m_events.m_fired.back(), "CloseMessageBox");
}

TEST_F(ProfileUIMediatorTest, TheNewProfileDialogHasNoCancelWithoutProfiles)
{
    StartAndLoad();
    Fire("CreateNewProfileDialog");
    EXPECT_EQ(Last("OpenInputBox", "CancelCommand"), "");
    EXPECT_EQ(Last("OpenInputBox", "ConfirmEvent"), "CreateNewProfileConfirm");
    EXPECT_EQ(Last("OpenInputBox", "Prompt"), "#ProfileCreateNew");

    Fire("CreateNewProfileConfirm");
    Fire("CreateNewProfileDialog");
    EXPECT_EQ(Last("OpenInputBox", "Text"), "Player1");
    EXPECT_EQ(Last("OpenInputBox", "CancelCommand"), "event DestroyNewProfileDialog");
    Fire("DestroyNewProfileDialog");
    EXPECT_EQ(m_events.m_fired.back(), "CloseInputBox");
}

TEST_F(ProfileUIMediatorTest, CommittingSelectsTheHighlightedProfileAndPopsTheDialog)
{
    Put("Profiles.dat", "Player1\nPlayer1\nPlayer2\n");
    Put("Player1.prf", File("one", "b"));
    Put("Player2.prf", File("two", "b"));
    StartAndLoad();
    theProfileSystem->OnGameStart();
    Fire("OnSelectedProfile", "Player2");
    Fire("CancelSelectedProfile");
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    EXPECT_EQ(m_events.m_fired.back(), "PopDialog");
    Fire("CommitSelectedProfile");
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player2");
    EXPECT_EQ(g_alpha->m_text, "two");
    EXPECT_EQ(Last("UIDisplaySelectedProfile", "Text"), "Player2");

    // A name without a number 1 to 4 deletes nothing.
    Fire("OnSelectedProfile", "Player");
    Fire("DeleteSelectedProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player2"}));

    // The handlers end with the mediator.
    theProfileSystem->PrepareForShutdown();
    m_events.m_fired.clear();
    Fire("CreateNewProfileDialog");
    EXPECT_TRUE(m_events.m_fired.empty());
}
}

namespace
{
TEST(ProfileTexts, EveryKeyTheDialogsNameHasAnEnglishText)
{
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath",
                               new HostFolderTree("GameDataPath", std::filesystem::path(QUIL_SOURCE_DIR) / "data", false));
    LocalizedStringTable table;
    table.LoadStringTables("English", "GameDataPath");
    for (const char* key : {"#ProfileCreateNew", "#ProfileExistingWantToRestore", "#ProfileReset", "#ProfileRestore",
                            "#ProfileCreateFailed", "#ProfileDeleteAsk", "#Yes", "#No"})
        EXPECT_NE(table.GetString(key).GetStringVersion(), key) << key;
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
}
}
