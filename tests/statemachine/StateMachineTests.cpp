/*
 * These tests pin down how a table-driven state machine runs its registered methods: their order,
 * the state current while each runs, and what nested events do to a transition. An owner object
 * holds the machine and logs a line from each method called, ending in the number of the state at
 * that moment. A test registers methods, sends events or updates through the machine with that
 * owner, then compares the log and the final state. Registration order is part of the
 * expectations, since methods of one list run in the order they were added.
 */
#include "statemachine/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Of a fixed type, so that the death test's -1 is a value of the type (the
// machine's check, not the sanitizer's, is what it is about).
enum State : int
{
    // The values are visible in the expected logs: "@0" is IDLE, "@1" RUNNING, "@2" PAUSED and
    // "@3" DONE, so reordering these breaks the expected strings.
    IDLE,
    RUNNING,
    PAUSED,
    DONE,
    STATE_COUNT
};

// No fixed type is needed here: EVENT_COUNT is an enumerator, so passing it as an out-of-range
// event is still a valid value of the enum.
enum Event
{
    START,
    PAUSE,
    FINISH,
    POKE,
    EVENT_COUNT
};

using Calls = std::vector<std::string>;

// An owner whose every method records its name and the state current when
// it ran; the "Fire" methods send a nested event on the owner's own machine.
class Recorder
{
public:
    using Machine = StateMachine<Recorder, State, STATE_COUNT, Event, EVENT_COUNT>;

    virtual ~Recorder() = default;

    void ExitIdle() { Record("exit idle"); }
    void ExitRunning() { Record("exit running"); }
    void EnterRunning() { Record("enter running"); }
    void EnterRunningAgain() { Record("enter running again"); }
    void EnterPaused() { Record("enter paused"); }
    void EnterDone() { Record("enter done"); }
    void OnStart() { Record("on start"); }
    void OnStartAgain() { Record("on start again"); }
    void OnPoke() { Record("on poke"); }
    void UpdateRunning() { Record("update running"); }
    void UpdateRunningAgain() { Record("update running again"); }
    void UpdateDone() { Record("update done"); }
    void FirePause()
    {
        // Logged before the nested event is sent, so this line precedes whatever that event logs.
        Record("fire pause");
        m_machine.event(PAUSE, this);
    }
    void FireFinish()
    {
        Record("fire finish");
        m_machine.event(FINISH, this);
    }
    void AddToUpdateList()
    {
        Record("grow");
        // Appends to the update list of the current state, which is the very list being run when
        // this is called as an update method.
        m_machine.addUpdateMethod(m_machine.m_currentState, &Recorder::UpdateRunning);
    }
    virtual void Overridable() { Record("base"); }

    Machine m_machine{IDLE};
    Calls m_calls;

private:
    // The state is read when the method runs, not when it was registered, which is how a log line
    // shows whether the transition had already happened.
    void Record(const std::string& what) { m_calls.push_back(what + "@" + std::to_string(m_machine.m_currentState)); }
};

class DerivedRecorder : public Recorder
{
public:
    // Writes to the log directly, since Record is private to the base; hence no "@" and state
    // number in this entry.
    void Overridable() override { m_calls.push_back("derived"); }
};

// GoogleTest builds a new fixture for each test, so no registrations or log lines carry over. The
// two references are declared after the owner they point into, because members are initialised in
// declaration order.
class StateMachineTest : public ::testing::Test
{
protected:
    Recorder m_owner;
    Recorder::Machine& m_machine = m_owner.m_machine;
    Calls& m_calls = m_owner.m_calls;
};

TEST_F(StateMachineTest, NewMachineRunsNothingAndStays)
{
    for (int e = 0; e < EVENT_COUNT; ++e)
        m_machine.event(static_cast<Event>(e), &m_owner);
    m_machine.update(&m_owner);
    EXPECT_EQ(m_machine.m_currentState, IDLE);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(StateMachineTest, ChangingEventRunsExitEventEntryInThatOrder)
{
    m_machine.addExitMethod(IDLE, &Recorder::ExitIdle);
    m_machine.addEventMethod(START, IDLE, RUNNING, &Recorder::OnStart);
    m_machine.addEntryMethod(RUNNING, &Recorder::EnterRunning);
    m_machine.addEntryMethod(RUNNING, &Recorder::EnterRunningAgain);
    m_machine.addExitMethod(RUNNING, &Recorder::ExitRunning);

    m_machine.event(START, &m_owner);
    EXPECT_EQ(m_machine.m_currentState, RUNNING);
    EXPECT_EQ(m_calls, (Calls{"exit idle@0", "on start@0", "enter running@1", "enter running again@1"}));

    // START defines nothing from RUNNING: no exit, no entry, no change.
    m_calls.clear();
    m_machine.event(START, &m_owner);
    EXPECT_EQ(m_machine.m_currentState, RUNNING);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(StateMachineTest, EventToItsOwnStateRunsOnlyItsMethods)
{
    m_machine.addExitMethod(IDLE, &Recorder::ExitIdle);
    // The same method serves as exit and entry, so a run of either list would add "exit idle@0" to
    // the log.
    m_machine.addEntryMethod(IDLE, &Recorder::ExitIdle);
    m_machine.addEventMethod(POKE, IDLE, IDLE, &Recorder::OnPoke);
    m_machine.event(POKE, &m_owner);
    EXPECT_EQ(m_machine.m_currentState, IDLE);
    EXPECT_EQ(m_calls, Calls{"on poke@0"});
}

TEST_F(StateMachineTest, FirstTargetOtherThanTheSourceFixesTheTransition)
{
    struct Case
    {
        State firstTarget, secondTarget, expected;
    };
    // With RUNNING first, the later PAUSED is ignored and the machine ends in RUNNING. With IDLE
    // first, the target equals the source and fixes nothing, so PAUSED still takes effect. Both
    // methods run either way.
    for (const Case& c : {Case{RUNNING, PAUSED, RUNNING}, Case{IDLE, PAUSED, PAUSED}}) {
        // A new owner for each case, as transitions registered for the first would otherwise still
        // hold in the second.
        Recorder owner;
        owner.m_machine.addEventMethod(START, IDLE, c.firstTarget, &Recorder::OnStart);
        owner.m_machine.addEventMethod(START, IDLE, c.secondTarget, &Recorder::OnStartAgain);
        owner.m_machine.event(START, &owner);
        EXPECT_EQ(owner.m_machine.m_currentState, c.expected);
        EXPECT_EQ(owner.m_calls, (Calls{"on start@0", "on start again@0"}));
    }
}

TEST_F(StateMachineTest, NullMethodIsDroppedButItsTransitionKept)
{
    m_machine.addEventMethod(START, IDLE, RUNNING, nullptr);
    m_machine.addEntryMethod(RUNNING, nullptr);
    m_machine.addEntryMethod(RUNNING, &Recorder::EnterRunning);
    m_machine.event(START, &m_owner);
    EXPECT_EQ(m_machine.m_currentState, RUNNING);
    EXPECT_EQ(m_calls, Calls{"enter running@1"});
}

// The outer event reads the state again after its event methods: from the
// state the nested event left it defines nothing, so no entry of its own.
TEST_F(StateMachineTest, NestedEventFromAnEventMethodDecidesTheOuterTransition)
{
    m_machine.addEventMethod(START, IDLE, RUNNING, &Recorder::FirePause);
    m_machine.addEventMethod(PAUSE, IDLE, PAUSED, nullptr);
    m_machine.addExitMethod(IDLE, &Recorder::ExitIdle);
    m_machine.addEntryMethod(PAUSED, &Recorder::EnterPaused);
    // Registered only to show that it does not run: the nested PAUSE has already taken the machine
    // to PAUSED.
    m_machine.addEntryMethod(RUNNING, &Recorder::EnterRunning);

    m_machine.event(START, &m_owner);
    EXPECT_EQ(m_machine.m_currentState, PAUSED);
    // START's exit of IDLE ran first; PAUSE found IDLE current and left it again.
    EXPECT_EQ(m_calls, (Calls{"exit idle@0", "fire pause@0", "exit idle@0", "enter paused@2"}));
}

TEST_F(StateMachineTest, NestedEventFromAnEntryMethodLetsTheOtherEntriesRun)
{
    m_machine.addEventMethod(START, IDLE, RUNNING, nullptr);
    // Must be added before EnterRunning: the nested FINISH then completes, exit and entry
    // included, before the second entry method runs, which therefore logs "enter running@3" with
    // DONE already current.
    m_machine.addEntryMethod(RUNNING, &Recorder::FireFinish);
    m_machine.addEntryMethod(RUNNING, &Recorder::EnterRunning);
    m_machine.addEventMethod(FINISH, RUNNING, DONE, nullptr);
    m_machine.addExitMethod(RUNNING, &Recorder::ExitRunning);
    m_machine.addEntryMethod(DONE, &Recorder::EnterDone);

    m_machine.event(START, &m_owner);
    EXPECT_EQ(m_machine.m_currentState, DONE);
    EXPECT_EQ(m_calls, (Calls{"fire finish@1", "exit running@1", "enter done@3", "enter running@3"}));
}

TEST_F(StateMachineTest, UpdateMethodThatChangesStateLetsItsSiblingsRun)
{
    m_machine.addEventMethod(START, IDLE, RUNNING, nullptr);
    m_machine.addEventMethod(FINISH, RUNNING, DONE, nullptr);
    // Added first so that its sibling runs after the change and logs state 3. The update method of
    // DONE waits for the next update call.
    m_machine.addUpdateMethod(RUNNING, &Recorder::FireFinish);
    m_machine.addUpdateMethod(RUNNING, &Recorder::UpdateRunning);
    m_machine.addUpdateMethod(DONE, &Recorder::UpdateDone);
    m_machine.event(START, &m_owner);

    m_machine.update(&m_owner);
    EXPECT_EQ(m_machine.m_currentState, DONE);
    EXPECT_EQ(m_calls, (Calls{"fire finish@1", "update running@3"}));

    m_calls.clear();
    m_machine.update(&m_owner);
    EXPECT_EQ(m_calls, Calls{"update done@3"});
}

// A list that grows while it runs (enough to move its storage) runs only the
// methods it held when it began; the new ones run from the next call.
TEST_F(StateMachineTest, ListThatGrowsWhileRunningRunsItsNewMethodsNextTime)
{
    // The first update runs three methods and leaves six in the list; the second runs those six
    // while three more are added, which do not run in it.
    for (int i = 0; i < 3; ++i)
        m_machine.addUpdateMethod(IDLE, &Recorder::AddToUpdateList);
    m_machine.update(&m_owner);
    EXPECT_EQ(m_calls, (Calls{"grow@0", "grow@0", "grow@0"}));

    m_calls.clear();
    m_machine.update(&m_owner);
    EXPECT_EQ(m_calls, (Calls{"grow@0", "grow@0", "grow@0", "update running@0", "update running@0",
                              "update running@0"}));
}

TEST_F(StateMachineTest, MethodOfAVirtualFunctionRunsTheOwnersOverride)
{
    DerivedRecorder owner;
    // The pointer names the base method, but a call through a pointer to a virtual member is
    // dispatched on the object's real type.
    owner.m_machine.addEventMethod(POKE, IDLE, IDLE, &Recorder::Overridable);
    owner.m_machine.event(POKE, &owner);
    EXPECT_EQ(owner.m_calls, Calls{"derived"});
}

TEST(StateMachineDeathTest, EventOutsideTheTableIsAProgrammingError)
{
    // In this style the child process starts the test program afresh and runs only this test up to
    // the checked statement, instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Recorder owner;
    // The statement runs in a child process, so its exit leaves this process and the owner intact
    // for the second check. The text is matched against the child's standard error.
    EXPECT_EXIT(owner.m_machine.event(static_cast<Event>(EVENT_COUNT), &owner), ::testing::ExitedWithCode(1),
                "Event 4 is outside the machine's 4 events");
    EXPECT_EXIT(owner.m_machine.addEntryMethod(static_cast<State>(-1), &Recorder::EnterDone),
                ::testing::ExitedWithCode(1), "State -1 is outside");
}
}
