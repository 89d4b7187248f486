#include "console/BindSystem.h"
#include "core/Application.h"
#include "files/FileSystem.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputChannel.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostKeyboardDevice.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/WPAD.h"
#include "platform/wii/WiiInputSystem.h"
#include "platform/wii/WiiRemote.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A remote over the host's stand-in, on a 640 x 480 picture (the video
// system's NTSC mode) whose render window is ready; the game's data gives
// the error's text.
class WiiRemoteTest : public testing::Test
{
protected:
    // Runs once for the suite, so whatever a test changes in these systems is seen by the tests
    // after it. The temporary input system at the end is there only for the effect of its
    // start-up; each test polls a WiiRemote of its own.
    static void SetUpTestSuite()
    {
        HostTimeBase::SetVirtualTime(true);
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theVideoSystem.Create();
        theVideoSystem.Startup();
        // Gives the remote library its allocator and work area.
        WiiInputSystem().Startup();
    }
    static void TearDownTestSuite()
    {
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
        // Freed by hand while the file system still exists. Clearing the pointer keeps later code
        // in the process from reaching the deleted table.
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }
    void SetUp() override
    {
        // The host remote outlives the test, so held buttons, the device type, or a lost
        // connection would otherwise carry over into the next one.
        HostRemote::Get().Reset();
        theGameRenderWindow.Create();
        theGameRenderWindow.StartupComplete();
    }
    void TearDown() override
    {
        // The pointer test destroys the window itself, so it may already be gone here.
        if (theGameRenderWindow.DoesExist())
            theGameRenderWindow.DoDestroy();
        HostRemote::Get().Reset();
    }

    // One frame of input: a single poll, with its events returned by value so that a later poll
    // can't alter a result already taken.
    std::vector<InputEvent> Frame()
    {
        remote.PollDevice();
        return remote.GetDeviceEvents();
    }
    int Value(InputDescription code) const { return remote.GetInputChannel(code)->GetValue(); }
    // The movement made by the latest poll alone: the channel's current value less the one it held
    // before that poll.
    int Change(InputDescription code) const
    {
        return Value(code) - remote.GetInputChannel(code)->GetPreviousValue();
    }

    // The third argument is the device id, 0 for this remote; the keyboard tests pass their
    // device's own id there.
    static InputEvent Pressed(int code) { return InputEvent(InputEvent::PRESSED, code, 0); }
    static InputEvent Released(int code) { return InputEvent(InputEvent::RELEASED, code, 0); }
    // A further code of the button's press or release.
    static InputEvent Pressed(int code, int button) { return InputEvent(InputEvent::PRESSED, code, 0, button); }
    static InputEvent Released(int code, int button) { return InputEvent(InputEvent::RELEASED, code, 0, button); }

    HostRemote& host = HostRemote::Get();
    WiiRemote remote{WiiRemote::CHANNEL_0};
};

TEST_F(WiiRemoteTest, AGivesItsCodeAndPointerButtonZeroOnPressThenRelease)
{
    host.Press(WPAD_BUTTON_A);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{Pressed(WiiRemoteA), Pressed(MouseButton0, WiiRemoteA)}));
    EXPECT_EQ(Value(WiiRemoteA), 1);
    EXPECT_EQ(Value(MouseButton0), 1);
    // The button is still held: events report changes, not states, so a poll without a change
    // yields none.
    EXPECT_EQ(Frame(), std::vector<InputEvent>{});
    host.Release(WPAD_BUTTON_A);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{Released(WiiRemoteA), Released(MouseButton0, WiiRemoteA)}));
    EXPECT_EQ(Value(MouseButton0), 0);
    EXPECT_EQ(WPADGetDataFormat(WPAD_CHAN0), 2u);
}

// Comparing only the button's state at two polls would show no change in either half of this test,
// and both pairs of events would be lost.
TEST_F(WiiRemoteTest, PressAndReleaseWithinOneFrameBothArriveInTheirOrder)
{
    host.Press(WPAD_BUTTON_B);
    host.Release(WPAD_BUTTON_B);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{Pressed(WiiRemoteB), Released(WiiRemoteB)}));

    host.Press(WPAD_BUTTON_B);
    // Takes the press out of the way, so that the next poll starts with B held and must report the
    // release first.
    Frame();
    host.Release(WPAD_BUTTON_B);
    host.Press(WPAD_BUTTON_B);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{Released(WiiRemoteB), Pressed(WiiRemoteB)}));
    EXPECT_EQ(Value(WiiRemoteB), 1);
}

// The buttons are pressed as one mask, which has no order. The events still come as Up, Plus,
// Minus, each button directly followed by its mirrors, so Tab is pressed twice in one frame.
TEST_F(WiiRemoteTest, MirrorsFollowTheirButtonInOrder)
{
    host.Press(WPAD_BUTTON_MINUS | WPAD_BUTTON_UP | WPAD_BUTTON_PLUS);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{Pressed(WiiRemoteUp), Pressed(KeyUp, WiiRemoteUp),
                                                Pressed(WiiRemotePlus), Pressed(KeyTab, WiiRemotePlus),
                                                Pressed(WiiRemoteMinus), Pressed(KeyShift, WiiRemoteMinus),
                                                Pressed(KeyTab, WiiRemoteMinus)}));
    host.Release(WPAD_BUTTON_MINUS);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{Released(WiiRemoteMinus), Released(KeyShift, WiiRemoteMinus),
                                                Released(KeyTab, WiiRemoteMinus)}));
    // Tab is Plus's mirror too and was written last by Minus.
    EXPECT_EQ(Value(KeyTab), 0);
    // A mirror's channel holds the last value written, not a count of the buttons behind it: Tab
    // reads 0 although Plus is still down.
    EXPECT_EQ(Value(WiiRemotePlus), 1);
}

// The horizontal value tells the two scales apart: half the width would put 0.5 at 320 + 0.5 * 320
// = 480, not 440.
TEST_F(WiiRemoteTest, PointerScalesByHalfTheHeightOnBothAxes)
{
    host.SetPointer(0.5f, -0.25f);
    Frame();
    EXPECT_EQ(Value(MouseX), 440);  // 320 + 0.5 * 240
    EXPECT_EQ(Value(MouseY), 180);  // 240 - 0.25 * 240

    // Off the picture the pointer keeps its last place and stands still
    // (the shooter follows its change), frame after frame.
    host.SetPointerOffPicture();
    // A change of 0 needs the previous value brought up to 440 as well; if it stayed behind, the
    // last move would be reported again on every frame.
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_EQ(Value(MouseX), 440);
        EXPECT_EQ(Change(MouseX), 0);
        EXPECT_EQ(Change(MouseY), 0);
    }

    // Without a ready render window only the raw values move.
    theGameRenderWindow.DoDestroy();
    // Scaled as above, this would be 800 and 480, so the unchanged 440 and 180 show that nothing
    // was written. Whole numbers survive the int that Value returns.
    host.SetPointer(2.0f, 1.0f);
    Frame();
    EXPECT_EQ(Value(WiiRemotePointerX), 2);
    EXPECT_EQ(Value(WiiRemotePointerY), 1);
    EXPECT_EQ(Value(MouseX), 440);
    EXPECT_EQ(Value(MouseY), 180);
}

TEST_F(WiiRemoteTest, ANunchukRaisesTheErrorWhileItsButtonsStillFlow)
{
    // The error list belongs to the application, not to the fixture; an error left there earlier
    // would make the checks below meaningless.
    ASSERT_EQ(theApplication->GetErrorFromList(), nullptr);
    host.SetDeviceType(WPAD_DEV_FREESTYLE);
    host.Press(WPAD_BUTTON_Z);
    EXPECT_EQ(Frame(), std::vector<InputEvent>{Pressed(NunchukZ)});
    const Application::Error* error = theApplication->GetErrorFromList();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->m_message.GetStringVersion(),
              "This game does not use the accessory connected to the remote. Please disconnect it to go on.");
    EXPECT_FALSE(error->m_disableInput);

    // Renewed every frame, never piled up.
    Frame();
    Frame();
    ASSERT_NE(theApplication->GetErrorFromList(), nullptr);
    // Three polls have run with the accessory attached, yet removing one entry must leave the list
    // empty.
    theApplication->RemoveErrorFromList(theApplication->GetErrorFromList());
    EXPECT_EQ(theApplication->GetErrorFromList(), nullptr);

    // Pulling it out lets go of Z and withdraws the error.
    Frame();
    // The poll just before raised the error again after its removal by hand, so its absence below
    // is the remote's own doing. The host never let go of Z: the release comes from the change of
    // type.
    host.SetDeviceType(WPAD_DEV_CORE);
    EXPECT_EQ(Frame(), std::vector<InputEvent>{Released(NunchukZ)});
    EXPECT_EQ(theApplication->GetErrorFromList(), nullptr);
    // Z does nothing on the remote alone.
    host.Press(WPAD_BUTTON_Z);
    EXPECT_EQ(Frame(), std::vector<InputEvent>{});
}

// Three outcomes in turn: an accessory raises the error, an unknown type leaves it as it stands,
// and the bare remote withdraws it.
TEST_F(WiiRemoteTest, AnUnknownDeviceTypeNeitherRaisesNorWithdraws)
{
    host.SetDeviceType(WPAD_DEV_CLASSIC);
    Frame();
    ASSERT_NE(theApplication->GetErrorFromList(), nullptr);
    host.SetDeviceType(WPAD_DEV_UNKNOWN);
    Frame();
    EXPECT_NE(theApplication->GetErrorFromList(), nullptr);
    host.SetDeviceType(WPAD_DEV_CORE);
    Frame();
    EXPECT_EQ(theApplication->GetErrorFromList(), nullptr);
}

TEST_F(WiiRemoteTest, ADisconnectedRemoteGivesNoEventsAndKeepsItsChannels)
{
    host.Press(WPAD_BUTTON_A);
    Frame();
    host.SetConnected(false);
    host.Press(WPAD_BUTTON_B);
    EXPECT_EQ(Frame(), std::vector<InputEvent>{});
    // Without a connection the poll leaves the channels alone, so A still reads as held.
    EXPECT_EQ(Value(WiiRemoteA), 1);
    host.SetConnected(true);
    // Reconnecting brings A's channel back to 0 without a release event. Code that waits for the
    // event to end a press would miss it; the channel is what tells.
    EXPECT_EQ(Frame(), std::vector<InputEvent>{});
    EXPECT_EQ(Value(WiiRemoteA), 0);
}

TEST_F(WiiRemoteTest, AReadWithoutARecordRepeatsTheLastOne)
{
    host.Press(WPAD_BUTTON_HOME);
    Frame();
    host.SetReadsFail(true);
    host.Release(WPAD_BUTTON_HOME);
    // The repeated record still carries the press, so the same event is given a second time
    // instead of none. The release isn't lost: it arrives with the first read that succeeds.
    EXPECT_EQ(Frame(), std::vector<InputEvent>{Pressed(WiiRemoteHome)});
    host.SetReadsFail(false);
    EXPECT_EQ(Frame(), std::vector<InputEvent>{Released(WiiRemoteHome)});
}

TEST_F(WiiRemoteTest, TheDeclaredChannelsAreTheRemotesOnly)
{
    // A sample of codes, not the whole set. Pairs such as 2 and 3, 109 and 110, 131 and 132, or
    // 155 and 156 pin the edges between supported and unsupported codes; a failure prints its
    // code.
    for (InputDescription code : {1, 2, 5, 28, 96, 97, 98, 99, 107, 108, 109, 132, 149, 155})
        EXPECT_TRUE(remote.IsInputSupported(code)) << code;
    for (InputDescription code : {3, 4, 6, 14, 41, 110, 126, 131, 156})
        EXPECT_FALSE(remote.IsInputSupported(code)) << code;
}

// MouseButton0 is code 5, the number in the message. The remote fills its channel as A's mirror,
// but it has no button mask of its own. The assertion ends the process, hence the death test.
TEST(WiiRemoteDeathTest, AskingForTheMaskOfANonButtonIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WiiRemote::GetButtonMask(MouseButton0), testing::ExitedWithCode(1),
                "WiiRemote::GetButtonMask : Invalid button 5");
}

TEST(HostKeyboardDevice, KeysAndTypedTextArriveInOrder)
{
    HostKeyboardDevice keyboard;
    HostKeyboard::Get().Press(KeyEscape);
    // UTF-8 input: the bytes C3 A9 join to 0xE9, while the four-byte sequence and the stray FF
    // give no event and don't stop the z after them.
    HostKeyboard::Get().Type("a\xC3\xA9\xF0\x9F\x98\x80\xFFz");
    HostKeyboard::Get().Release(KeyEscape);
    HostKeyboard::Get().Press(200);  // not a key: dropped
    keyboard.PollDevice();
    const unsigned int id = keyboard.GetDeviceId();
    EXPECT_EQ(keyboard.GetDeviceEvents(),
              (std::vector<InputEvent>{InputEvent(InputEvent::PRESSED, KeyEscape, id),
                                       InputEvent(InputEvent::CHARACTER, 'a', id),
                                       InputEvent(InputEvent::CHARACTER, 0xE9, id),
                                       InputEvent(InputEvent::CHARACTER, 'z', id)}));
    EXPECT_EQ(keyboard.GetInputChannel(KeyEscape)->GetValue(), 1);
    // A key changes once a poll: the release comes with the next.
    keyboard.PollDevice();
    EXPECT_EQ(keyboard.GetDeviceEvents(), std::vector<InputEvent>{InputEvent(InputEvent::RELEASED, KeyEscape, id)});
    EXPECT_EQ(keyboard.GetInputChannel(KeyEscape)->GetPreviousValue(), 1);
    // A third poll finds the queue empty, so the key 200 was not merely waiting behind the
    // release.
    keyboard.PollDevice();
    EXPECT_TRUE(keyboard.GetDeviceEvents().empty());
}

// Chords typed within one frame, as a quick hand or xdotool types them: the
// poll that hands on a key's press leaves the modifiers' channels as they
// were at that press. A modifier bound to nothing gives no event of its
// own; a bound one does.
TEST(HostKeyboardDevice, AChordInOneFrameShowsEachPressWithItsModifiersHeld)
{
    // What one poll must hand out, and which modifier channels must read 1 once it is done.
    struct Poll
    {
        std::vector<std::pair<char, int>> events;  // '+' pressed, '-' released
        std::vector<int> held;                     // the modifiers held after it
    };
    // All of a case's keys are queued before its first poll. A poll stops at the first key that
    // would change a second time, and everything behind it waits. With Alt down, Alt up, Return
    // down, the first poll takes only Alt's press; the second takes its release and then Return,
    // which so arrives without Alt.
    const struct
    {
        const char* name;
        std::vector<std::pair<char, int>> keys;
        std::vector<Poll> polls;
        bool bindAlt;
    } cases[] = {
        {"Alt+Return, Return let go first",
         {{'+', KeyAlt}, {'+', KeyReturn}, {'-', KeyReturn}, {'-', KeyAlt}},
         {{{{'+', KeyReturn}}, {KeyAlt}}, {{{'-', KeyReturn}}, {}}},
         false},
        {"Alt+Return, Alt let go first",
         {{'+', KeyAlt}, {'+', KeyReturn}, {'-', KeyAlt}, {'-', KeyReturn}},
         {{{{'+', KeyReturn}}, {KeyAlt}}, {{{'-', KeyReturn}}, {}}},
         false},
        {"Control+Shift+~",
         {{'+', KeyShift}, {'+', KeyControl}, {'+', KeyTilde}, {'-', KeyTilde}, {'-', KeyControl}, {'-', KeyShift}},
         {{{{'+', KeyTilde}}, {KeyShift, KeyControl}}, {{{'-', KeyTilde}}, {}}},
         false},
        {"Alt let go before Return",
         {{'+', KeyAlt}, {'-', KeyAlt}, {'+', KeyReturn}},
         {{{}, {KeyAlt}}, {{{'+', KeyReturn}}, {}}},
         false},
        {"Alt bound",
         {{'+', KeyAlt}, {'+', KeyReturn}, {'-', KeyReturn}, {'-', KeyAlt}},
         {{{{'+', KeyAlt}, {'+', KeyReturn}}, {KeyAlt}}, {{{'-', KeyReturn}, {'-', KeyAlt}}, {}}},
         true},
    };
    theBindSystem.DoCreate();
    theBindSystem->BuildInputDescriptionStringLookupTable();
    theBindSystem->m_ready = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bound anew for each case, so that one case's setting for Alt doesn't reach the next.
        theBindSystem->CreateBind("Alt", c.bindAlt ? "Echo alt" : "", BindSystem::FLAG_DONT_ARCHIVE,
                                  BindSystem::FLAG_ALWAYS_ACTIVE);
        // A new device starts with its channels at 0, but the host's key queue is shared, so each
        // case has to drain it.
        HostKeyboardDevice keyboard;
        for (const auto& [kind, key] : c.keys)
            kind == '+' ? HostKeyboard::Get().Press(key) : HostKeyboard::Get().Release(key);
        // One poll more than the case lists: its expected events and held modifiers stay empty,
        // which proves that nothing is left over for the next case.
        for (size_t i = 0; i < c.polls.size() + 1; ++i) {
            keyboard.PollDevice();
            std::vector<InputEvent> expected;
            std::vector<int> held;
            if (i < c.polls.size()) {
                for (const auto& [kind, key] : c.polls[i].events)
                    expected.emplace_back(kind == '+' ? InputEvent::PRESSED : InputEvent::RELEASED, key,
                                          keyboard.GetDeviceId());
                held = c.polls[i].held;
            }
            EXPECT_EQ(keyboard.GetDeviceEvents(), expected) << "poll " << i;
            // A modifier is listed at most once, so the count is the 0 or 1 its channel must hold.
            // The unbound ones are checked too, as they show up nowhere else.
            for (int modifier : {KeyShift, KeyControl, KeyAlt})
                EXPECT_EQ(keyboard.GetInputChannel(modifier)->GetValue(), std::ranges::count(held, modifier))
                    << "poll " << i << ", modifier " << modifier;
        }
    }
    theBindSystem.DoDestroy();
}

// The checks run in a child process, whose failed expectations wouldn't reach this one, so they
// are folded into the exit code: 0 when all hold. The allocation message is matched against the
// child's error output.
TEST(WiiInputSystemDeathTest, StartupMakesTheRemoteThenTheKeyboard)
{
    // This style runs the test program afresh for the child instead of continuing from a fork, so
    // nothing that earlier tests set up is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so that the library takes its work area here.
    EXPECT_EXIT(
        {
            WiiInputSystem system;
            system.Startup();
            const std::vector<InputDevice*>& devices = system.GetDevices();
            const bool made = devices.size() == 2 && dynamic_cast<WiiRemote*>(devices[0]) &&
                              dynamic_cast<HostKeyboardDevice*>(devices[1]);
            // Alt is the remote's, which always reads 0.
            const bool altIsTheRemotes = made && system.GetInputChannel(KeyAlt, PlatformInputSystem::DEVICEID_UNKNOWN) ==
                                                     devices[0]->GetInputChannel(KeyAlt);
            std::exit(made && altIsTheRemotes ? 0 : 1);
        },
        testing::ExitedWithCode(0), "WPADAlloc: 132 bytes");
}
}
