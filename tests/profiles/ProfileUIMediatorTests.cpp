/*
 * Plays the player's side of profile handling: fires the events that the dialogs' buttons stand
 * for, and checks the profile list, the stack of screens and the events sent back to the UI. The
 * fixture adds a small screen layout and a running UI to the profile fixture, and records the
 * outgoing events from its construction on. A test loads first, then calls OnGameStart if it wants
 * the game's opening state, then fires events. Screens change only when the UI updates, so the
 * stack is read after running a frame.
 */
#include "ProfileTestSupport.h"

#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileManager.h"
#include "profiles/ProfileUIMediator.h"
#include "tests/ui/UITestSupport.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ProfileTestSupport;
using UITestSupport::Press;

namespace
{
using Names = std::vector<std::string>;

// The "String" parameter is left out when there is no text, so a handler sees an absent parameter
// rather than an empty one.
void Fire(const std::string& eventName, const std::string& text = "")
{
    NamedParams params;
    if (!text.empty())
        params.SetParam<std::string>("String", text);
    theEventSystem->Fire(eventName, &params);
}

using Commands = std::vector<std::string>;

// The profile system over the UI with the game's two dialog screens.
class ProfileUIMediatorTest : public ProfileTest
{
protected:
    // The base goes first because it sets up the file system that the tree is added to. The layout
    // has to be on disk before the screens are built from it.
    void SetUp() override
    {
        ProfileTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_ui.Path(), false));
        // The dialogs are found by these screen and widget names, so a renamed widget would leave
        // the lookups in the tests without a result. "Profiles" is an empty screen for the dialogs
        // to lie on.
        m_ui.Write("UIScreenLayout.txt", "screen Profiles { }\n"
                                         "screen InputBox {\n"
                                         "  widget Label DisplayText { }\n"
                                         "  widget TextBox InputText { }\n"
                                         "  widget Button Ok { }\n"
                                         "  widget Button Cancel { }\n"
                                         "}\n"
                                         "screen MessageBox {\n"
                                         "  widget Label DisplayText { }\n"
                                         "  widget Button Ok { }\n"
                                         "  widget Button Cancel { }\n"
                                         "}\n");
        UITestSupport::StartUI();
        theGameUI->BuildUIScreens();
        theGameUI->GotoScreen("Profiles", "", {}, true);
        // Carries out the change of screen, so that a test starts with "Profiles" on the stack.
        Frame();
    }
    void TearDown() override
    {
        // Done here although the base does the same, because the profile system must end while the
        // UI it works with still runs. The base then finds no system and skips its own part.
        if (theProfileSystem.DoesExist()) {
            theProfileSystem->PrepareForShutdown();
            theProfileSystem->Shutdown();
            theProfileSystem.DoDestroy();
        }
        UITestSupport::StopUI();
        ProfileTest::TearDown();
    }

    // Advances the clock before the update, so that each frame sees a tenth of a second pass.
    static void Frame()
    {
        theGameUI->GetUIClock()->AdvanceTime(0.1);
        theGameUI->Update();
    }
    // The screens on the stack, bottom first, once the pushes and pops are done.
    static Names Stack()
    {
        // Pushes and pops wait for an update; without this frame the stack would show the state
        // before the last event.
        Frame();
        Names names;
        // The stack gives no count here: the walk ends at the first index without a screen.
        for (int i = 0; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(i); ++i)
            names.push_back(screen->GetName());
        return names;
    }
    static UIWidget& Widget(const std::string& screen, const std::string& name)
    {
        // Both lookups are dereferenced unchecked, so the screen and the widget must be in the
        // layout written by SetUp.
        return *theGameUI->GetScreenForName(screen)->GetWidgetByName(name);
    }
    // The text a dialog shows, and the text the key gives.
    static std::string Says(const std::string& screen)
    {
        return Widget(screen, "DisplayText").GetText().GetStringVersion();
    }

    // Needs a created profile system, so it cannot be used before Start or after the system's end.
    ProfileManager& Manager() { return theProfileSystem->GetProfileManager(); }
    // In the manager's own order, which is that of the list and of creation, not sorted by number.
    Names Listed()
    {
        Names names;
        for (const auto& name : Manager().GetAvailableProfiles())
            names.emplace_back(name.data(), name.size());
        return names;
    }
    // Takes the names from the last list sent to the UI, which shows what the player sees rather
    // than what the manager holds. The event must have been fired before, since at() throws for a
    // name not recorded.
    Names Shown() const
    {
        std::vector<std::pair<std::string, LocalizedString>> entries;
        m_events.m_last.at("UIDisplayAvailableProfiles").GetParam("StringPairList", &entries);
        Names names;
        for (const auto& entry : entries)
            names.push_back(entry.first);
        return names;
    }
    // Looks only at events since the test last cleared m_fired.
    bool WasFired(const std::string& eventName) const
    {
        return std::find(m_events.m_fired.begin(), m_events.m_fired.end(), eventName) != m_events.m_fired.end();
    }
    // Unlike WasFired, this is not affected by clearing m_fired: the parameters of the last firing
    // are kept in a separate map.
    std::string Last(const std::string& eventName, const std::string& parameter) const
    {
        return GetText(m_events.m_last.at(eventName), parameter);
    }

    // Only the events named here are recorded; asking about another one gives false from WasFired
    // and an exception from Last. They are registered while the fixture is constructed, before
    // SetUp, so the event system must exist by then.
    EventRecorder m_events{{"UIDisplaySelectedProfile", "UIDisplayAvailableProfiles", "UISetSelectedProfile",
                            "EnableCreateNewProfile", "DisableCreateNewProfile", "EnableDeletePlayer",
                            "DisableDeletePlayer"}};
    // The folder behind "GameDataPath", which holds the screen layout.
    FileTestSupport::TempFolder m_ui;
};

// Starts from empty storage. The four players are made by OnGameStart and not by loading, which is
// why the test of the dialog without profiles leaves that call out.
TEST_F(ProfileUIMediatorTest, TheFirstStartMakesFourPlayersAndSelectsTheFirst)
{
    StartAndLoad();
    theProfileSystem->OnGameStart();
    for (const char* file : {"Player1.prf", "Player2.prf", "Player3.prf", "Player4.prf"})
        EXPECT_EQ(Saved(file), File("default", "default")) << file;
    // Five lines for four players: the selected name comes first, then the list.
    EXPECT_EQ(Saved("Profiles.dat"), "Player1\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n");
    EXPECT_EQ(Last("UIDisplaySelectedProfile", "Text"), "Player1");
    EXPECT_EQ(Shown(), (Names{"Player1", "Player2", "Player3", "Player4"}));
    EXPECT_EQ(Last("UISetSelectedProfile", "String"), "Player1");
    EXPECT_TRUE(WasFired("DisableCreateNewProfile"));
    EXPECT_FALSE(WasFired("EnableCreateNewProfile"));
    EXPECT_EQ(m_events.m_fired.back(), "DisableDeletePlayer");
}

// With 1 and 3 in use, the first creation takes 2 and the second takes 4. New names join the end
// of the list, so it reads 1, 3, 2, 4 afterwards.
TEST_F(ProfileUIMediatorTest, ConfirmsFillTheLowestFreeNumbers)
{
    Put("Profiles.dat", "Player3\nPlayer1\nPlayer3\n");
    Put("Player1.prf", File("one", "b"));
    Put("Player3.prf", File("three", "b"));
    StartAndLoad();
    theProfileSystem->OnGameStart();
    EXPECT_TRUE(WasFired("EnableCreateNewProfile"));
    EXPECT_FALSE(WasFired("DisableCreateNewProfile"));
    EXPECT_EQ(m_events.m_fired.back(), "EnableDeletePlayer");

    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player2"}));
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player2");
    EXPECT_EQ(Last("UIDisplaySelectedProfile", "Text"), "Player2");
    // Cleared so that the checks below speak of the second creation alone; the start had already
    // fired events of its own.
    m_events.m_fired.clear();
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player2", "Player4"}));
    EXPECT_TRUE(WasFired("DisableCreateNewProfile"));
    EXPECT_EQ(m_events.m_fired.back(), "EnableDeletePlayer");

    // All four in use: the proposed name stays, is listed, and the creation fails.
    m_events.m_fired.clear();
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Stack(), (Names{"Profiles", "MessageBox"}));
    EXPECT_EQ(Says("MessageBox"), Local("#ProfileCreateFailed"));
    // Press tells which commands a button would send and does not carry them out. The test
    // therefore fires the event itself afterwards, and the dialog is still open for the next
    // check.
    EXPECT_EQ(Press(Widget("MessageBox", "Ok")), Commands{"event DestroyMessageBoxDialog"});
    EXPECT_EQ(Press(Widget("MessageBox", "Cancel")), Commands{});
    Fire("DestroyMessageBoxDialog");
    EXPECT_EQ(Stack(), Names{"Profiles"});

    // Deleting Player2 frees its number for the next creation.
    Fire("OnSelectedProfile", "Player2");
    // Only asks. The profile is removed by the confirming event that the box's Ok button sends, so
    // the file lives until then.
    Fire("DeleteSelectedProfile");
    EXPECT_EQ(Says("MessageBox"), Local("#ProfileDeleteAsk"));
    EXPECT_EQ(Press(Widget("MessageBox", "Ok")), Commands{"event DeleteSelectedProfileConfirm"});
    EXPECT_EQ(Widget("MessageBox", "Ok").GetText().GetStringVersion(), Local("#Yes"));
    Fire("DeleteSelectedProfileConfirm");
    EXPECT_EQ(Stack(), Names{"Profiles"});
    EXPECT_FALSE(Exists("Player2.prf"));
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player4"}));
    // The deleted profile was the highlighted one, so the selection has to land on a profile that
    // is left.
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player4");
    EXPECT_EQ(m_events.m_fired.back(), "EnableCreateNewProfile");
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player3", "Player4", "Player2"}));
}

// Player2 has a file but is not in the list. Its number is the lowest free one, so creating it
// would overwrite that file, and the player is asked first.
TEST_F(ProfileUIMediatorTest, AnUnlistedFileBringsTheRestoreQuestion)
{
    Put("Profiles.dat", "Player1\nPlayer1\n");
    Put("Player1.prf", File("one", "b"));
    Put("Player2.prf", File("kept", "b"));
    StartAndLoad();
    theProfileSystem->OnGameStart();
    Fire("CreateNewProfileDialog");
    Fire("CreateNewProfileConfirm");
    EXPECT_EQ(Stack(), (Names{"Profiles", "InputBox", "MessageBox"}));
    EXPECT_EQ(Says("MessageBox"), Local("#ProfileExistingWantToRestore"));
    // The two buttons are given other meanings here: Ok resets the profile and Cancel restores it,
    // so neither simply closes the box.
    EXPECT_EQ(Press(Widget("MessageBox", "Ok")), Commands{"event CreateProfile"});
    EXPECT_EQ(Press(Widget("MessageBox", "Cancel")), Commands{"event RestoreProfile"});
    EXPECT_EQ(Widget("MessageBox", "Ok").GetText().GetStringVersion(), Local("#ProfileReset"));
    EXPECT_EQ(Widget("MessageBox", "Cancel").GetText().GetStringVersion(), Local("#ProfileRestore"));
    // Until the question is answered, nothing is created or listed.
    EXPECT_EQ(Listed(), (Names{"Player1"}));

    // One event does the whole restore: it lists the profile, loads the old file's data into the
    // subsystems and closes both dialogs.
    Fire("RestoreProfile");
    EXPECT_EQ(Listed(), (Names{"Player1", "Player2"}));
    EXPECT_EQ(g_alpha->m_text, "kept");
    EXPECT_EQ(Stack(), Names{"Profiles"});
}

// OnGameStart is not called, since it would make the four players and there would be a profile to
// go back to.
TEST_F(ProfileUIMediatorTest, TheNewProfileDialogHasNoCancelWithoutProfiles)
{
    StartAndLoad();
    Fire("CreateNewProfileDialog");
    EXPECT_EQ(Stack(), (Names{"Profiles", "InputBox"}));
    // With no profile at all the player has to make one, so there is no way out of the dialog.
    EXPECT_TRUE(Widget("InputBox", "Cancel").IsHidden());
    EXPECT_EQ(Press(Widget("InputBox", "Ok")), Commands{"event commitText"});
    EXPECT_EQ(Says("InputBox"), Local("#ProfileCreateNew"));

    // The text box's commit confirms.
    NamedParams params;
    // Fired with empty parameters: the name comes from the system's own proposal, Player1, and not
    // from the event.
    theEventSystem->Fire("commitText", &params);
    EXPECT_EQ(Listed(), Names{"Player1"});
    // The profile made, the name dialog closes.
    EXPECT_EQ(Stack(), Names{"Profiles"});
    Fire("CreateNewProfileDialog");
    EXPECT_EQ(Stack(), (Names{"Profiles", "InputBox"}));
    // Now that a profile exists, Cancel has a command, and the dialog can be left without creating
    // anything.
    EXPECT_EQ(Press(Widget("InputBox", "Cancel")), Commands{"event DestroyNewProfileDialog"});
    Fire("DestroyNewProfileDialog");
    EXPECT_EQ(Stack(), Names{"Profiles"});
}

// Highlighting and selecting are two steps. OnSelectedProfile only remembers the name, and the
// selected profile and the loaded data change on the commit.
TEST_F(ProfileUIMediatorTest, CommittingSelectsTheHighlightedProfileAndPopsTheDialog)
{
    Put("Profiles.dat", "Player1\nPlayer1\nPlayer2\n");
    Put("Player1.prf", File("one", "b"));
    Put("Player2.prf", File("two", "b"));
    StartAndLoad();
    theProfileSystem->OnGameStart();
    Fire("OnSelectedProfile", "Player2");
    // Pushed by hand, so that there is a dialog for the cancel to pop.
    theGameUI->PushDialog("MessageBox");
    EXPECT_EQ(Stack(), (Names{"Profiles", "MessageBox"}));
    Fire("CancelSelectedProfile");
    EXPECT_EQ(Manager().GetSelectedProfileName(), "Player1");
    EXPECT_EQ(Stack(), Names{"Profiles"});
    // The cancel closed the dialog but did not forget the highlighted name, so this commit still
    // selects Player2.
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
// Uses the game's own data folder instead of a temporary one, so a key missing from the real
// string table is caught. It runs without the fixture and therefore creates and destroys the file
// system itself.
TEST(ProfileTexts, EveryKeyTheDialogsNameHasAnEnglishText)
{
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath",
                               new HostFolderTree("GameDataPath", std::filesystem::path(QUIL_SOURCE_DIR) / "data", false));
    LocalizedStringTable table;
    table.LoadStringTables("English", "GameDataPath");
    // Has to be kept in step by hand: a key newly used by a dialog is only checked once it is
    // added here. A text equal to its key counts as missing.
    for (const char* key : {"#ProfileCreateNew", "#ProfileExistingWantToRestore", "#ProfileReset", "#ProfileRestore",
                            "#ProfileCreateFailed", "#ProfileDeleteAsk", "#Yes", "#No"})
        EXPECT_NE(table.GetString(key).GetStringVersion(), key) << key;
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
}
}
