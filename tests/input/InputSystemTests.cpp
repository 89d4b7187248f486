/*
 * Drives the input system with scripted devices and checks which handlers see which events, in
 * what order, and what the channels read back. A test queues events on a device, Update polls the
 * devices and offers their events, and lambdas record what reaches them. Other tests skip the
 * devices and pass events straight to HandleInputEvent. Device ids count up across the process, so
 * tests ask a device for its id rather than assume one. VirtualInputChannel finds the system
 * through the global holder, so its fixture must install a system there first and remove it
 * afterwards.
 */
#include "InputTestSupport.h"

#include "core/EventSystem.h"
#include "input/InputChannel.h"
#include "input/InputEvent.h"
#include "input/VirtualInputChannel.h"
#include "tests/core/HeapTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace InputTestSupport;

namespace
{
// Device 0 is enough for tests that call HandleInputEvent directly, as their handlers look at the
// code alone or at nothing in the event.
InputEvent Press(int code, unsigned int device = 0)
{
    return InputEvent(InputEvent::PRESSED, code, device);
}

// A takes code 1, so B never hears of it and the call returns true. Both decline code 2, so it
// reaches B as well and the call returns false.
TEST(InputSystem, HandlersSeeEventsInRegistrationOrderUntilOneTakesThem)
{
    TestInputSystem system;
    std::vector<std::string> seen;
    system.RegisterHandlerCallback([&](const InputEvent& e) { seen.push_back("A" + std::to_string(e.GetData())); return e.GetData() == 1; }, nullptr);
    system.RegisterHandlerCallback([&](const InputEvent& e) { seen.push_back("B" + std::to_string(e.GetData())); return false; }, nullptr);

    EXPECT_TRUE(system.HandleInputEvent(Press(1)));
    EXPECT_FALSE(system.HandleInputEvent(Press(2)));
    EXPECT_EQ(seen, (std::vector<std::string>{"A1", "A2", "B2"}));
}

// A removed handler is offered nothing more; the others keep their order.
TEST(InputSystem, AnUnregisteredHandlerIsOfferedNothingMore)
{
    TestInputSystem system;
    std::string order;
    system.RegisterHandlerCallback([&](const InputEvent&) { order += "a "; return false; }, nullptr);
    // Handler b takes the event, so c stays unseen in the first round, which gives "a b". With b
    // gone the second round runs on to c, which gives "a c".
    const auto b = system.RegisterHandlerCallback([&](const InputEvent&) { order += "b "; return true; }, nullptr);
    system.RegisterHandlerCallback([&](const InputEvent&) { order += "c "; return false; }, nullptr);
    EXPECT_TRUE(system.HandleInputEvent(Press(1)));
    system.UnregisterHandlerCallback(b);
    // An id that matches no handler must be ignored: a and c still have to answer the next event.
    system.UnregisterHandlerCallback(b + 100);
    EXPECT_FALSE(system.HandleInputEvent(Press(1)));
    EXPECT_EQ(order, "a b a c ");
}

#if QUIL_REPLACE_GLOBAL_NEW
// Destructors unregister their handlers, also once the memory has run out.
TEST(InputSystem, AHandlerIsUnregisteredWithoutMemory)
{
    TestInputSystem system;
    std::string order;
    system.RegisterHandlerCallback([&](const InputEvent&) { order += "a "; return false; }, nullptr);
    const auto b = system.RegisterHandlerCallback([&](const InputEvent&) { order += "b "; return false; }, nullptr);
    // A round before the shortage shows that b was really registered, so its absence from the
    // second round is due to the removal.
    system.HandleInputEvent(Press(1));
    {
        // The inner scope ends the shortage object's life before the next event, as the handlers
        // append to a string and may need memory. Only the removal itself has to manage without
        // allocating.
        HeapTestSupport::MemoryShortage shortage;
        shortage.Begin();
        system.UnregisterHandlerCallback(b);
    }
    system.HandleInputEvent(Press(1));
    EXPECT_EQ(order, "a b a ");
}
#endif

TEST(InputSystem, OwnerKeysComeInAscendingOrderBeforeRegistrationOrder)
{
    TestInputSystem system;
    // Two elements of one array have a defined address order, &keys[0] below &keys[1]. Only the
    // addresses serve as owner keys; the values are never read.
    int keys[2];
    std::string order;
    // Registered as high, null, low and called as null, low, high, so a result in registration
    // order would fail.
    system.RegisterHandlerCallback([&](const InputEvent&) { order += "high "; return false; }, &keys[1]);
    system.RegisterHandlerCallback([&](const InputEvent&) { order += "null "; return false; }, nullptr);
    system.RegisterHandlerCallback([&](const InputEvent&) { order += "low "; return false; }, &keys[0]);
    system.HandleInputEvent(Press(1));
    EXPECT_EQ(order, "null low high ");
}

TEST(InputSystem, AHandlerMayRegisterAnotherWhichSeesOnlyLaterEvents)
{
    TestInputSystem system;
    int lateCalls = 0;
    bool registered = false;
    system.RegisterHandlerCallback(
        [&](const InputEvent&) {
            // The flag limits this to one registration; without it every event would add another
            // handler.
            if (!registered) {
                registered = true;
                system.RegisterHandlerCallback([&](const InputEvent&) { ++lateCalls; return true; }, nullptr);
            }
            return false;
        },
        nullptr);
    // The late handler would take the event, so a false result also shows that it was not offered
    // the event during which it was registered.
    EXPECT_FALSE(system.HandleInputEvent(Press(1)));
    EXPECT_EQ(lateCalls, 0);
    EXPECT_TRUE(system.HandleInputEvent(Press(1)));
    EXPECT_EQ(lateCalls, 1);
}

// Loading threads register while the main thread offers events.
TEST(InputSystem, RegistrationFromAnotherThreadDuringOffersIsSafe)
{
    TestInputSystem system;
    std::atomic<int> calls = 0;
    std::thread registrar([&] {
        for (int i = 0; i < 2000; ++i)
            system.RegisterHandlerCallback([&](const InputEvent&) { ++calls; return false; }, nullptr);
    });
    // How many handlers one of these offers meets depends on timing, so nothing is checked until
    // the registrar has finished.
    for (int i = 0; i < 2000; ++i)
        system.HandleInputEvent(Press(1));
    registrar.join();
    // The count restarts after the join, when the list no longer changes. No handler takes the
    // event, so a single offer must reach all 2000, and a registration lost in the race would show
    // as a lower number.
    calls = 0;
    system.HandleInputEvent(Press(1));
    EXPECT_EQ(calls, 2000);
}

TEST(InputSystem, UpdatePollsEveryDeviceThenOffersTheirEventsInDeviceOrder)
{
    TestInputSystem system;
    std::vector<std::string> journal;
    auto* first = new ScriptedDevice(&journal);
    auto* second = new ScriptedDevice(&journal);
    system.Add(first);
    system.Add(second);
    first->pending = {Press(7, first->GetDeviceId())};
    second->pending = {Press(8, second->GetDeviceId()), InputEvent(InputEvent::RELEASED, 8, second->GetDeviceId())};
    std::vector<InputEvent> offered;
    system.RegisterHandlerCallback([&](const InputEvent& e) { offered.push_back(e); return false; }, nullptr);

    system.Update();

    const std::string a = std::to_string(first->GetDeviceId()), b = std::to_string(second->GetDeviceId());
    // Both polls come before either hand-over, so no handler runs while a later device is still
    // waiting to be polled.
    EXPECT_EQ(journal, (std::vector<std::string>{"poll " + a, "poll " + b, "events " + a, "events " + b}));
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0], Press(7, first->GetDeviceId()));
    EXPECT_EQ(offered[2], InputEvent(InputEvent::RELEASED, 8, second->GetDeviceId()));
    EXPECT_EQ(system.platformUpdates, 1);

    // Declined events are not kept for the next frame.
    offered.clear();
    // GetDeviceEvents left pending empty in the first frame, so anything offered now could only
    // have been kept by the system itself.
    system.Update();
    EXPECT_TRUE(offered.empty());
}

// A remote button's press comes as its own code and then the codes it
// stands for (A: 136, then 5). The press is offered to each handler whole:
// a handler taking either code keeps the later handlers from the press;
// a handler that takes the first code still sees the second.
TEST(InputSystem, TheCodesOfOnePressGoToOneHandler)
{
    TestInputSystem system;
    auto* remote = new ScriptedDevice;
    system.Add(remote);
    const unsigned int id = remote->GetDeviceId();
    const InputEvent ownCode(InputEvent::PRESSED, WiiRemoteA, id);
    // The fourth argument names the button code that this code comes from. It ties the event to
    // ownCode, which has the same device and type, even when other events lie between them.
    const InputEvent pointerCode(InputEvent::PRESSED, MouseButton0, id, WiiRemoteA);
    // The UI handler reads this variable at each call, so a case changes what it takes without
    // registering again. The value 0 matches neither code, so the UI then declines everything.
    int uiTakes = MouseButton0;
    std::vector<std::string> seen;
    system.RegisterHandlerCallback(
        [&](const InputEvent& e) {
            seen.push_back("ui " + std::to_string(e.GetData()));
            return e.GetData() == uiTakes;
        },
        nullptr);
    system.RegisterHandlerCallback(
        [&](const InputEvent& e) {
            seen.push_back("game " + std::to_string(e.GetData()));
            // The game takes presses but not releases. As the last handler it still sees both
            // codes of a press, though it takes the first.
            return e.IsType(InputEvent::PRESSED);
        },
        nullptr);

    struct Case
    {
        int uiTakes;
        std::vector<InputEvent> events;
        std::vector<std::string> seen;
    } cases[] = {
        {MouseButton0, {ownCode, pointerCode}, {"ui 136", "ui 5"}},
        {WiiRemoteA, {ownCode, pointerCode}, {"ui 136", "ui 5"}},
        {0, {ownCode, pointerCode}, {"ui 136", "ui 5", "game 136", "game 5"}},
        // A tap read in one poll: the press whole, then the release whole.
        {0,
         {ownCode, InputEvent(InputEvent::RELEASED, WiiRemoteA, id), pointerCode,
          InputEvent(InputEvent::RELEASED, MouseButton0, id, WiiRemoteA)},
         {"ui 136", "ui 5", "game 136", "game 5", "ui 136", "ui 5", "game 136", "game 5"}},
        // The same code from another device is a press of its own.
        {MouseButton0,
         {InputEvent(InputEvent::PRESSED, WiiRemoteA, id + 1), pointerCode},
         {"ui 136", "game 136", "ui 5"}},
    };
    // The same two handlers serve all the cases; only the code the UI takes, the record and the
    // queued events are set anew.
    for (const Case& c : cases) {
        uiTakes = c.uiTakes;
        seen.clear();
        remote->pending = c.events;
        system.Update();
        EXPECT_EQ(seen, c.seen) << "the UI takes " << c.uiTakes;
    }
}

TEST(InputSystem, FocusEventsAcquireAndUnacquireTheDevices)
{
    // Declared outside the block because the device writes to it through a pointer and the last
    // check reads it after the system has gone.
    std::vector<std::string> journal;
    {
        TestInputSystem system;
        auto* device = new ScriptedDevice(&journal);
        system.Add(device);
        system.Startup();  // the application has focus
        theEventSystem->Fire("OnAppLoseFocus", nullptr);
        theEventSystem->Fire("OnAppGainFocus", nullptr);
        const std::string id = std::to_string(device->GetDeviceId());
        EXPECT_EQ(journal, (std::vector<std::string>{"acquire " + id, "unacquire " + id, "acquire " + id}));
        // Cleared while the system still lives, so an entry written during its destruction would
        // fail the last check too.
        journal.clear();
    }
    // The handlers end with the system.
    theEventSystem->Fire("OnAppGainFocus", nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST(InputSystem, ChannelsAreFoundByDeviceOrAnyDevice)
{
    TestInputSystem system;
    auto* first = new ScriptedDevice;
    auto* second = new ScriptedDevice;
    system.Add(first);
    system.Add(second);
    first->SetInputChannelSupportFor(MouseX);
    second->SetInputChannelSupportFor(MouseX);
    second->SetInputChannelSupportFor(KeyEscape);

    // With no device named, the first device added that has the input wins. A named device is
    // searched alone: the first one has no KeyEscape, and the second one's is not used in its
    // place.
    EXPECT_EQ(system.GetInputChannel(MouseX, PlatformInputSystem::DEVICEID_UNKNOWN), first->GetInputChannel(MouseX));
    EXPECT_EQ(system.GetInputChannel(MouseX, second->GetDeviceId()), second->GetInputChannel(MouseX));
    EXPECT_EQ(system.GetInputChannel(KeyEscape, first->GetDeviceId()), nullptr);
    EXPECT_EQ(system.GetInputChannel(KeyTab, PlatformInputSystem::DEVICEID_UNKNOWN), nullptr);
    // An id that names no device finds nothing rather than reading past the list.
    EXPECT_EQ(system.GetInputChannel(MouseX, second->GetDeviceId() + 100), nullptr);
}

TEST(InputSystem, VectorQueriesReadMissingChannelsAsZeroAndDeltasFromZero)
{
    TestInputSystem system;
    auto* device = new ScriptedDevice;
    system.Add(device);
    device->SetInputChannelSupportFor(MouseX);
    device->SetInputChannelValue(MouseX, 320);

    EXPECT_EQ(system.GetVector2FromInputChannels(MouseX, MouseY), Vector2(320.0f, 0.0f));
    // Nothing was set before 320, so the delta is 320 - 0. After the later 300 it is 300 - 320 =
    // -20. MouseY was never declared and counts as 0 throughout.
    EXPECT_EQ(system.GetIntVector2FromInputChannelsDelta(MouseX, MouseY), IntVector2(320, 0));
    device->SetInputChannelValue(MouseX, 300);
    EXPECT_EQ(system.GetIntVector2FromInputChannels(MouseX, MouseY), IntVector2(300, 0));
    EXPECT_EQ(system.GetIntVector2FromInputChannelsDelta(MouseX, MouseY), IntVector2(-20, 0));
}

TEST(InputSystem, ForcedValuesGoOutThroughTheCallbackOrNowhere)
{
    TestInputSystem system;
    auto* device = new ScriptedDevice;
    system.Add(device);
    std::vector<int> rumble;
    device->SetInputChannelSupportFor(RumbleMotor0, [&](int v) { rumble.push_back(v); });
    // The first declaration stands. Had this one replaced it, rumble would hold -1 instead of 1.
    device->SetInputChannelSupportFor(RumbleMotor0, [&](int v) { rumble.push_back(-v); });  // ignored
    device->SetInputChannelSupportFor(MouseX);

    system.ForceSetInputChannelValue(RumbleMotor0, 1);
    // MouseX was declared without a callback, so a forced value has nowhere to go and the channel
    // keeps its 0.
    system.ForceSetInputChannelValue(MouseX, 99);
    system.ForceSetInputChannelValue(RumbleMotor1, 1);  // nobody has it: ignored

    EXPECT_EQ(rumble, std::vector<int>{1});
    EXPECT_EQ(device->GetInputChannel(RumbleMotor0)->GetValue(), 1);
    EXPECT_EQ(device->GetInputChannel(MouseX)->GetValue(), 0);
}

// Gives the tests one device with a ranged, forcible stick axis and a MouseX channel that has
// neither a range nor a callback.
class VirtualInputChannelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_device = new ScriptedDevice;
        m_system.Add(m_device);
        // The callback does nothing but has to be there: a channel without one ignores forced
        // values, and SetValue works by forcing.
        m_device->SetInputChannelSupportFor(LeftStickXAxis, [](int) {});
        m_device->SetInputChannelRange(LeftStickXAxis, -100, 100);
        m_device->SetInputChannelSupportFor(MouseX);
        InputHolderAccess::Install(&m_system);
    }
    // Runs before m_system is destroyed, so the global holder is never left pointing at a dead
    // system.
    void TearDown() override { InputHolderAccess::Install(nullptr); }

    TestInputSystem m_system;
    ScriptedDevice* m_device;
};

TEST_F(VirtualInputChannelTest, DeadZoneIsInclusiveOnTheMappedValue)
{
    VirtualInputChannel stick(LeftStickXAxis, -1.0f, 1.0f, PlatformInputSystem::DEVICEID_UNKNOWN);
    // The limits apply after mapping -100..100 onto -1..1: raw 24 becomes 0.24, on the edge, and
    // reads 0. Raw 25 becomes 0.25 and passes unchanged, without being rescaled to start from the
    // edge.
    stick.SetDeadZone(-0.24f, 0.24f);
    const struct
    {
        int raw;
        float expected;
    } cases[] = {{24, 0.0f}, {25, 0.25f}, {-24, 0.0f}, {-25, -0.25f}, {100, 1.0f}, {-100, -1.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        m_device->SetInputChannelValue(LeftStickXAxis, c.raw);
        EXPECT_FLOAT_EQ(stick.GetValue(), c.expected) << "raw " << c.raw;
    }
}

TEST_F(VirtualInputChannelTest, SetValueForcesAFractionOfTheRawRange)
{
    VirtualInputChannel stick(LeftStickXAxis, 0.0f, 10.0f, m_device->GetDeviceId());
    // The argument is a fraction of the raw range, not a value in 0..10: -100 + 0.75 * 200 = 50.
    // Read back, (50 + 100) / 200 * 10 gives 7.5.
    stick.SetValue(0.75f);
    EXPECT_EQ(m_device->GetInputChannel(LeftStickXAxis)->GetValue(), 50);
    EXPECT_FLOAT_EQ(stick.GetValue(), 7.5f);
}

TEST_F(VirtualInputChannelTest, UnsupportedInputsAndEmptyRangesReadZero)
{
    // No device here declares this input, so setting a value and changing device must both be
    // harmless without a channel.
    VirtualInputChannel missing(RightStickXAxis, -1.0f, 1.0f, PlatformInputSystem::DEVICEID_UNKNOWN);
    missing.SetValue(1.0f);
    missing.SetNewDevice(m_device->GetDeviceId());
    EXPECT_EQ(missing.GetValue(), 0.0f);

    m_device->SetInputChannelValue(MouseX, 300);
    // MouseX holds a raw 300 but was given no range, so there is nothing to scale by and the
    // result is 0 rather than a division by zero.
    VirtualInputChannel noRange(MouseX, -1.0f, 1.0f, PlatformInputSystem::DEVICEID_UNKNOWN);
    EXPECT_EQ(noRange.GetValue(), 0.0f);

    // Moving to a device without the input drops the channel, and moving
    // back finds it again.
    VirtualInputChannel stick(LeftStickXAxis, -1.0f, 1.0f, m_device->GetDeviceId());
    m_device->SetInputChannelValue(LeftStickXAxis, 100);
    EXPECT_EQ(stick.GetValue(), 1.0f);
    // m_device is the only device added, so the next id finds no channel and the stick reads 0
    // although the raw value is still 100.
    stick.SetNewDevice(m_device->GetDeviceId() + 1);
    EXPECT_EQ(stick.GetValue(), 0.0f);
    stick.SetNewDevice(m_device->GetDeviceId());
    EXPECT_EQ(stick.GetValue(), 1.0f);
}

TEST(InputDeviceDeathTest, TheFirstDeviceMadeHasIdZero)
{
    // This style starts the test program again for the child process. A plain fork would inherit
    // an id count already advanced by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: no device has been made in it yet.
    EXPECT_EXIT(
        {
            ScriptedDevice first;
            ScriptedDevice second;
            std::exit(first.GetDeviceId() == 0 && second.GetDeviceId() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(InputDeviceDeathTest, DeclaringTheUnknownInputIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptedDevice device;
    // The process must end with exit code 1, not by a signal. The pattern is matched against its
    // error output: first the failed condition, then the message, with any text or line breaks
    // between them.
    EXPECT_EXIT(device.SetInputChannelSupportFor(UNKNOWN_INPUT_DESCRIPTION), testing::ExitedWithCode(1),
                "inputDescription != UNKNOWN_INPUT_DESCRIPTION(.|\n)*Trying to set input channel support for an unkown "
                "input channel");
}
}
