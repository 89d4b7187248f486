/*
 * Checks EventSystem's rules on order, event names, lifetime and threads by registering handlers
 * that write down their calls and comparing that record with the expected one after a fire. The
 * fixture gives each test its own event system and its own record, so nothing registered in one
 * test reaches another. Handlers capture test locals by reference, so those locals must still live
 * at the last fire. The last test also brings up the global thread system and takes it down again.
 */
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "core/ThreadSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Each test gets its own event system; the global one is for the program.
class EventSystemTest : public ::testing::Test
{
protected:
    // The slot keeps its own copy of the label but only a pointer to the fixture, so it must not
    // run once the fixture is gone.
    EventSlot Recorder(const std::string& label)
    {
        return EventSlot([this, label](const NamedParams&) { m_calls.push_back(label); });
    }

    EventSystem m_events;
    std::vector<std::string> m_calls;
};

std::string EventNameOf(const NamedParams& params)
{
    // A text no test here expects, so a lookup that writes nothing shows up as a mismatch.
    std::string name = "(none)";
    params.GetParam("EventName", &name);
    return name;
}

TEST_F(EventSystemTest, GroupsRunInAscendingOrderAndRegistrationOrderWithinOne)
{
    m_events.Register("OnShot", 10000, Recorder("10000"));
    // Registered without a group, this handler lands in group 0: it runs after -5 and ahead of "0
    // second", which names that group but came later.
    m_events.Register("OnShot", Recorder("0 first"));
    m_events.Register("OnShot", -5, Recorder("-5"));
    m_events.Register("OnShot", 1, Recorder("1"));
    m_events.Register("OnShot", 0, Recorder("0 second"));
    m_events.Fire("OnShot", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"-5", "0 first", "0 second", "1", "10000"}));
}

TEST_F(EventSystemTest, FireInAnotherCaseReachesTheHandlerWithTheFiresSpelling)
{
    std::vector<std::string> names;
    m_events.Register("OnShotMatch", [&](const NamedParams& p) { names.push_back(EventNameOf(p)); });
    NamedParams params;
    params.SetParam("EventName", 42);  // any earlier value, of any type, is replaced
    m_events.Fire("ONSHOTMATCH", &params);
    // Fire writes the name into the caller's own bag, spelled as in the call, and it stays there
    // after the fire; the next fire overwrites it.
    EXPECT_EQ(EventNameOf(params), "ONSHOTMATCH");
    m_events.Fire("onshotmatch", &params);
    EXPECT_EQ(names, (std::vector<std::string>{"ONSHOTMATCH", "onshotmatch"}));
    EXPECT_EQ(EventNameOf(params), "onshotmatch");
}

TEST_F(EventSystemTest, NullBagGivesOnlyTheEventName)
{
    std::size_t count = 0;
    m_events.Register("LogCleared", [&](const NamedParams& p) {
        count = p.GetParamCount();
        EXPECT_EQ(EventNameOf(p), "LogCleared");
    });
    m_events.Fire("LogCleared", nullptr);
    EXPECT_EQ(count, 1u);
}

TEST_F(EventSystemTest, NameNeverRegisteredLeavesTheBagUntouched)
{
    NamedParams params;
    m_events.Fire("OnShot", &params);
    // An unknown name is dropped before EventName is written, unlike a name whose last handler has
    // gone, where the bag does get it.
    EXPECT_TRUE(params.IsEmpty());
}

TEST_F(EventSystemTest, NameKeepsWorkingAfterItsLastHandlerHasGone)
{
    EventConnection connection = m_events.Register("OnGone", Recorder("gone"));
    // Disconnecting removes the handler but not the event: the fire below still fills in EventName
    // though nobody listens.
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    NamedParams params;
    m_events.Fire("OnGone", &params);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(EventNameOf(params), "OnGone");
}

TEST_F(EventSystemTest, DisconnectingALaterHandlerInsideAFireSkipsIt)
{
    // Declared ahead of the handler that captures it and assigned after it, so that the
    // disconnecting handler comes first in the shared group 0. The assignment has to come before
    // the fire.
    EventConnection later;
    m_events.Register("OnShot", [&](const NamedParams&) {
        m_calls.push_back("first");
        later.Disconnect();
    });
    later = m_events.Register("OnShot", Recorder("later"));
    m_events.Fire("OnShot", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first"}));
}

TEST_F(EventSystemTest, HandlerConnectedDuringAFireRunsThereOnlyIfItsGroupIsStillAhead)
{
    bool connected = false;
    m_events.Register("OnShot", 1, [&](const NamedParams&) {
        m_calls.push_back("connector");
        // Without this the second fire would register three more handlers and lengthen its own
        // list.
        if (connected)
            return;
        connected = true;
        m_events.Register("OnShot", 1, Recorder("same group"));
        m_events.Register("OnShot", 2, Recorder("later group"));
        m_events.Register("OnShot", 0, Recorder("passed group"));
    });
    m_events.Register("OnShot", 2, Recorder("old in later group"));

    m_events.Fire("OnShot", nullptr);
    // While group 1 runs, an addition to group 1 or 2 goes to the end of that group and is still
    // reached; group 0 has been passed, so its newcomer waits for the second fire.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"connector", "same group", "old in later group", "later group"}));
    m_calls.clear();
    m_events.Fire("OnShot", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"passed group", "connector", "same group", "old in later group",
                                                 "later group"}));
}

TEST_F(EventSystemTest, NestedFiresAndRegistrationsInsideHandlers)
{
    m_events.Register("Outer", [&](const NamedParams& p) {
        m_calls.push_back("outer " + EventNameOf(p));
        // With a bag of its own the inner fire leaves the outer bag's EventName alone, which
        // "outer again Outer" confirms.
        NamedParams inner;
        m_events.Fire("Inner", &inner);
        m_calls.push_back("outer again " + EventNameOf(p));
    });
    m_events.Register("Inner", [&](const NamedParams& p) {
        m_calls.push_back("inner " + EventNameOf(p));
        m_events.Register("Late", Recorder("late"));
    });
    NamedParams params;
    m_events.Fire("Outer", &params);
    m_events.Fire("Late", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"outer Outer", "inner Inner", "outer again Outer", "late"}));
}

class Listener : public EventTrackable
{
public:
    explicit Listener(std::vector<std::string>& calls) : m_calls(calls) {}
    void OnEvent(const NamedParams&) { m_calls.push_back("listener"); }

private:
    std::vector<std::string>& m_calls;
};

TEST_F(EventSystemTest, DestroyedTrackableObjectReceivesNothing)
{
    auto listener = std::make_unique<Listener>(m_calls);
    const EventConnection connection = m_events.Register("OnShot", EventSlot(listener.get(), &Listener::OnEvent));
    m_events.Fire("OnShot", nullptr);
    // Destroying the object is all it takes: the slot was built from the tracked object, so the
    // connection ends with it and the second fire adds nothing.
    listener.reset();
    m_events.Fire("OnShot", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"listener"}));
    EXPECT_FALSE(connection.IsConnected());
}

TEST_F(EventSystemTest, TrackableDestroyedByAnEarlierHandlerIsSkippedInThatFire)
{
    auto listener = std::make_unique<Listener>(m_calls);
    // Group -1 runs before group 0, so the listener dies after the fire has begun but before its
    // own handler's turn.
    m_events.Register("OnShot", -1, [&](const NamedParams&) { listener.reset(); });
    m_events.Register("OnShot", EventSlot(listener.get(), &Listener::OnEvent));
    Listener copied(*std::make_unique<Listener>(m_calls));  // a copy tracks nothing of its source
    // This slot tracks the copy while calling a lambda. The copy's source was destroyed at the end
    // of the statement above, yet the handler still runs.
    m_events.Register("OnShot", EventSlot(copied, [&](const NamedParams&) { m_calls.push_back("copy"); }));
    m_events.Fire("OnShot", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"copy"}));
}

TEST_F(EventSystemTest, ExceptionFromAHandlerStopsThatFireOnly)
{
    m_events.Register("OnShot", [&](const NamedParams&) { throw std::runtime_error("handler failed"); });
    m_events.Register("OnShot", 1, Recorder("after"));
    EXPECT_THROW(m_events.Fire("OnShot", nullptr), std::runtime_error);
    EXPECT_TRUE(m_calls.empty());
    m_events.Register("Other", Recorder("other"));
    m_events.Fire("Other", nullptr);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"other"}));
}

TEST_F(EventSystemTest, EventListCountsAndListsInCaseBlindOrder)
{
    ::testing::internal::CaptureStderr();
    m_events.Command_EventList();
    const std::string empty = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(empty.find("Total of 0 registered events:\n"), std::string::npos) << empty;

    // The name outlives its handler and keeps the first spelling, so the later "B" joins this
    // entry: the total is 2 and the list shows "b".
    m_events.Register("b", Recorder("b")).Disconnect();
    m_events.Register("A", Recorder("A"));
    m_events.Register("B", Recorder("B"));
    ::testing::internal::CaptureStderr();
    m_events.Command_EventList();
    const std::string listed = ::testing::internal::GetCapturedStderr();
    const std::size_t total = listed.find("Total of 2 registered events:\n");
    const std::size_t a = listed.find(" A\n");
    const std::size_t b = listed.find(" b\n");
    // These must stop the test: npos is the largest size_t, so a missing line would otherwise pass
    // an order check below as the right-hand side.
    ASSERT_NE(total, std::string::npos) << listed;
    ASSERT_NE(a, std::string::npos) << listed;
    ASSERT_NE(b, std::string::npos) << listed;
    EXPECT_LT(total, a);
    EXPECT_LT(a, b);
}

// Threads register, disconnect and fire on one event while the main thread
// fires it too; run under ThreadSanitizer this shows the event is race-free.
TEST_F(EventSystemTest, RegisterDisconnectAndFireFromSeveralThreads)
{
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 300;
    std::atomic<int> calls = 0;
    std::atomic<bool> done = false;
    m_events.Register("Stress", [&](const NamedParams&) { ++calls; });

    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                EventConnection connection =
                    m_events.Register("Stress", round % 3, [&](const NamedParams&) { ++calls; });
                // Each number is used once, since thread 0 covers 0 to 299 and thread 1 starts at
                // 300; new names thus keep arriving while other threads fire.
                m_events.Register("Name" + std::to_string(t * ROUNDS + round), [](const NamedParams&) {});
                NamedParams params;
                params.SetParam("Round", round);
                m_events.Fire("Stress", &params);
                connection.Disconnect();
            }
        });
    }
    std::thread firer([&] {
        while (!done) {
            NamedParams params;
            m_events.Fire("STRESS", &params);
        }
    });
    // Workers are joined before the flag is set, so the firer keeps going for as long as any of
    // them runs.
    for (std::thread& worker : workers)
        worker.join();
    done = true;
    firer.join();

    // A lower bound only: each of the 1200 worker fires reaches at least the permanent handler,
    // while the temporary ones and the firer add an unknown number.
    EXPECT_GE(calls.load(), THREADS * ROUNDS);
    calls = 0;
    m_events.Fire("Stress", nullptr);
    EXPECT_EQ(calls.load(), 1);
}

// The UI's events from a worker wait for the main thread, in order, each
// with the bag as it was when fired; on the main thread they go at once.
TEST_F(EventSystemTest, EventsForTheMainThreadWaitForItFromAWorker)
{
    theThreadSystem.DoCreate();
    theThreadSystem->Startup();
    std::vector<std::string> texts;
    m_events.Register("UIDisplayScore", [&](const NamedParams& p) {
        std::string text;
        p.GetParam("Text", &text);
        texts.push_back(text);
    });
    NamedParams params;
    params.SetParam<std::string>("Text", "main");
    m_events.FireOnMainThread("UIDisplayScore", &params);
    EXPECT_EQ(texts, std::vector<std::string>{"main"});

    std::thread([&] {
        NamedParams bag;
        bag.SetParam<std::string>("Text", "first");
        m_events.FireOnMainThread("UIDisplayScore", &bag);
        // The same bag is changed after firing; "first" must still arrive below, so the queue
        // cannot refer to this bag, which also dies with the thread.
        bag.SetParam<std::string>("Text", "second");
        m_events.FireOnMainThread("uidisplayscore", &bag);
        m_events.FireOnMainThread("UIDisplayScore", nullptr);
    }).join();
    EXPECT_EQ(texts, std::vector<std::string>{"main"});
    m_events.FireQueuedEvents();
    EXPECT_EQ(texts, (std::vector<std::string>{"main", "first", "second", ""}));
    m_events.FireQueuedEvents();
    EXPECT_EQ(texts.size(), 4u);

    theThreadSystem->PrepareForShutdown();
    theThreadSystem.DoDestroy();
}
}
