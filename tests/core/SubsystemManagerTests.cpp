/*
 * Checks how the manager turns requirements into a queue, takes the subsystems through their
 * phases, and removes them, using fakes that record what is called on them. A test wires holders
 * by name, requests some of them, and compares the queue or the recorded calls with a written
 * list. The manager is one global object that keeps pointers to the holders, so it has to let go
 * of them before they are destroyed. Cases that end the program, or use up the registration, run
 * in a child process.
 */
#include "core/Subsystem.h"
#include "core/SubsystemManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One list for all fakes, so it shows the order between subsystems as well as within one. It needs
// no lock: no test here starts the loading thread.
std::vector<std::string> g_calls;

class RecordingImplementation : public SubsystemImplementation
{
public:
    void Startup() override { g_calls.push_back("Startup " + GetName()); }
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override { g_calls.push_back("PrepareForShutdown " + GetName()); }
    void Shutdown() override { g_calls.push_back("Shutdown " + GetName()); }
    void Update() override { g_calls.push_back("Update " + GetName()); }
    // Records the end of the implementation, not of its holder, which lives on in Fakes.
    ~RecordingImplementation() override { g_calls.push_back("Destroy " + GetName()); }
};

using Holder = Subsystem<RecordingImplementation>;

// A set of named fake holders whose requirements a test wires by hand.
class Fakes
{
public:
    // The manager keeps pointers to the holders: let it go before they do.
    ~Fakes() { theSubsystemManager.DestroySystems(); }

    // Finds a holder by name or makes it, so a test can wire names in any order without declaring
    // them first.
    Holder& operator[](const std::string& name)
    {
        for (auto& holder : m_holders)
            if (holder->GetSubsystemName() == name)
                return *holder;
        m_holders.push_back(std::make_unique<Holder>(name, UPDATE_QUEUE_SERVICES));
        return *m_holders.back();
    }
    // For tests where the update position matters. It does not look for an existing holder, so the
    // name must be new.
    Holder& Add(const std::string& name, UpdateQueuePosition position)
    {
        m_holders.push_back(std::make_unique<Holder>(name, position));
        return *m_holders.back();
    }

private:
    // Held by pointer so that a Holder& stays valid while the vector grows: in
    // f["A"].AddStartupRequirement(f["B"]), making B may move the vector's elements while A's
    // reference is in use.
    std::vector<std::unique_ptr<Holder>> m_holders;
};

std::vector<std::string> SubsystemNames(const std::vector<SubsystemBaseParent*>& holders)
{
    std::vector<std::string> names;
    for (const SubsystemBaseParent* holder : holders)
        names.push_back(holder->GetSubsystemName());
    return names;
}

class SubsystemManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override
    {
        // Destroying records "Destroy" calls, so the list is cleared after it. The m_fakes member
        // goes later still, when the manager no longer points to its holders.
        theSubsystemManager.DestroySystems();
        g_calls.clear();
    }

    // Returns the queue as requested; nothing is created or started, so this shows the ordering
    // alone.
    std::vector<std::string> Request(std::vector<SubsystemBaseParent*> registered)
    {
        theSubsystemManager.RequestSubsystems(registered);
        return SubsystemNames(theSubsystemManager.GetAllSubsystems());
    }

    Fakes m_fakes;
};

using Names_t = std::vector<std::string>;

TEST_F(SubsystemManagerTest, StartupRequirementsComeFirstAndUseRequirementsAfter)
{
    Fakes& f = m_fakes;
    f["A"].AddStartupRequirement(f["B"]);
    f["A"].AddUseRequirement(f["C"]);
    f["B"].AddStartupRequirement(f["D"]);
    // A needs B and B needs D, which gives D, B, A; C is just used by A and follows once A is
    // queued.
    EXPECT_EQ(Request({&f["A"]}), (Names_t{"D", "B", "A", "C"}));
}

TEST_F(SubsystemManagerTest, UseRequirementsOfStartupRequirementsAreRequestedFirst)
{
    Fakes& f = m_fakes;
    f["A"].AddStartupRequirement(f["B"]);
    f["A"].AddUseRequirement(f["C"]);
    f["B"].AddStartupRequirement(f["D"]);
    f["D"].AddUseRequirement(f["E"]);
    // The startup chain D, B, A still comes first. Then E, used by D deep in the chain, goes
    // before C, which A uses itself.
    EXPECT_EQ(Request({&f["A"]}), (Names_t{"D", "B", "A", "E", "C"}));
}

TEST_F(SubsystemManagerTest, RequestingAQueuedSubsystemChangesNothing)
{
    Fakes& f = m_fakes;
    f["A"].AddStartupRequirement(f["B"]);
    // A has already brought in B ahead of itself, so the later requests for B and A find both
    // queued and move neither.
    EXPECT_EQ(Request({&f["A"], &f["B"], &f["A"]}), (Names_t{"B", "A"}));
}

TEST_F(SubsystemManagerTest, OptionalRequirementOrdersOnlyWhenRequestedAnyway)
{
    Fakes& f = m_fakes;
    f["X"].AddOptionalStartupRequirement(f["Y"]);
    // The optional requirement does not request Y by itself, so X stands alone.
    EXPECT_EQ(Request({&f["X"]}), (Names_t{"X"}));
    // Empties the queue, so that the second set of fakes is not ordered together with the first.
    theSubsystemManager.DestroySystems();

    Fakes g;
    g["X"].AddOptionalStartupRequirement(g["Y"]);
    g["Z"].AddStartupRequirement(g["Y"]);
    // The first pass queues X, Y, Z; the second puts Y before X.
    EXPECT_EQ(Request({&g["X"], &g["Z"]}), (Names_t{"Y", "X", "Z"}));
    EXPECT_EQ(g["X"].GetOptionalStartupRequirements().size(), 1u);
}

TEST_F(SubsystemManagerTest, UseLoopsAreAccepted)
{
    Fakes& f = m_fakes;
    f["A"].AddUseRequirement(f["B"]);
    f["B"].AddUseRequirement(f["A"]);
    // B's use of A finds A already queued, and the loop ends there. A use requirement closes no
    // cycle.
    EXPECT_EQ(Request({&f["A"]}), (Names_t{"A", "B"}));
    theSubsystemManager.DestroySystems();

    Fakes g;
    g["A"].AddUseRequirement(g["B"]);
    g["B"].AddStartupRequirement(g["A"]);
    // The startup requirement alone decides here: A goes before B although A also uses B.
    EXPECT_EQ(Request({&g["B"]}), (Names_t{"A", "B"}));
}

TEST_F(SubsystemManagerTest, RequirementAddedTwiceStandsTwice)
{
    Fakes& f = m_fakes;
    f["A"].AddStartupRequirement(f["B"]);
    f["A"].AddStartupRequirement(f["B"]);
    // The holder keeps both entries, but the queue below still has B once.
    EXPECT_EQ(f["A"].GetStartupRequirements().size(), 2u);
    EXPECT_EQ(Request({&f["A"]}), (Names_t{"B", "A"}));
}

// One way to close a loop: "wire" adds the requirements and returns the holders to request, and
// "named" is the holder the failure message must name.
struct CycleCase
{
    const char* name;
    std::function<std::vector<SubsystemBaseParent*>(Fakes&)> wire;
    const char* named;
};

class SubsystemCycleTest : public ::testing::TestWithParam<CycleCase>
{
};

TEST_P(SubsystemCycleTest, EndsTheProgramNamingTheHolder)
{
    // In this style the child process runs the test program anew up to this statement instead of
    // going on from a bare fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CycleCase& c = GetParam();
    // The whole statement, fakes included, happens in the child, so the manager in this process
    // keeps an empty queue. The expected text is a regular expression: literal parentheses are
    // escaped, and the number in the first line may be any.
    EXPECT_EXIT(
        {
            Fakes f;
            theSubsystemManager.RequestSubsystems(c.wire(f));
        },
        ::testing::ExitedWithCode(1),
        std::string("ASSERTION FAILURE:\nSubsystemBaseParent\\([0-9]+\\):  \\(ALL BUILDS\\)\n"
                    "Expression was: \\( \\)\n\n   Subsystem '") +
            c.named + "' detected that it is part of a cyclical dependency chain!")
        << c.name;
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cycles, SubsystemCycleTest,
    ::testing::Values(
        CycleCase{"Direct",
                  [](Fakes& f) -> std::vector<SubsystemBaseParent*> {
                      f["A"].AddStartupRequirement(f["B"]);
                      f["B"].AddStartupRequirement(f["A"]);
                      return {&f["A"]};
                  },
                  "A"},
        CycleCase{"BelowTheRequested",
                  [](Fakes& f) -> std::vector<SubsystemBaseParent*> {
                      // A leads into the loop between B and C without being part of it, so the
                      // message has to name B and not the requested A.
                      f["A"].AddStartupRequirement(f["B"]);
                      f["B"].AddStartupRequirement(f["C"]);
                      f["C"].AddStartupRequirement(f["B"]);
                      return {&f["A"]};
                  },
                  "B"},
        CycleCase{"ClosedByOptionalRequirement",
                  [](Fakes& f) -> std::vector<SubsystemBaseParent*> {
                      f["X"].AddOptionalStartupRequirement(f["Y"]);
                      f["Y"].AddStartupRequirement(f["X"]);
                      // W is what gets Y requested. Without it X's optional requirement would
                      // order nothing, and there would be no loop to find.
                      f["W"].AddStartupRequirement(f["Y"]);
                      return {&f["X"], &f["W"]};
                  },
                  "X"}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(SubsystemManagerTest, PhasesRunInQueueOrderAndUpdatesFromHighestPosition)
{
    Fakes& f = m_fakes;
    Holder& time = f.Add("Time", UPDATE_QUEUE_TIME);
    Holder& video = f.Add("Video", UPDATE_QUEUE_VIDEO);
    Holder& input = f.Add("Input", UPDATE_QUEUE_INPUT);
    Holder& game = f.Add("Game", UPDATE_QUEUE_GAME);
    // Only Game is requested; the other three come in through it, in the order added here, which
    // gives the queue Time, Video, Input, Game.
    game.AddStartupRequirement(time);
    game.AddStartupRequirement(video);
    game.AddStartupRequirement(input);
    theSubsystemManager.RequestSubsystems({&game});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    theSubsystemManager.UpdateSystems();
    theSubsystemManager.ShutDownSystems();
    // Called here and not left to TearDown, so that the "Destroy" calls are in the list compared
    // below.
    theSubsystemManager.DestroySystems();

    // Startup follows the queue, and updates follow the positions instead: Video, Game, Input,
    // Time. The ending phases take the queue backwards, and each is finished for all four before
    // the next begins, so no subsystem is shut down before the last one has prepared.
    EXPECT_EQ(g_calls, (Names_t{
                           "Startup Time", "Startup Video", "Startup Input", "Startup Game",
                           "Update Video", "Update Game", "Update Input", "Update Time",
                           "PrepareForShutdown Game", "PrepareForShutdown Input",
                           "PrepareForShutdown Video", "PrepareForShutdown Time",
                           "Shutdown Game", "Shutdown Input", "Shutdown Video", "Shutdown Time",
                           "Destroy Game", "Destroy Input", "Destroy Video", "Destroy Time",
                       }));
    EXPECT_TRUE(theSubsystemManager.GetAllSubsystems().empty());
    EXPECT_FALSE(time.DoesExist());
    // The holder outlives its implementation and gives null again, as it is a pointer that has to
    // be checked after DestroySystems.
    EXPECT_EQ(time.operator->(), nullptr);
}

TEST_F(SubsystemManagerTest, RemovedSystemGoesAtTheStartOfTheNextUpdate)
{
    Fakes& f = m_fakes;
    f["A"].AddStartupRequirement(f["B"]);
    theSubsystemManager.RequestSubsystems({&f["A"]});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    // Drops the startup calls, so that the list shows the removal alone.
    g_calls.clear();

    // This only notes the wish. The work waits for the next update, which takes B out of both
    // lists before it updates A, even though A has B as a startup requirement.
    theSubsystemManager.RemoveSystem(&f["B"]);
    EXPECT_TRUE(g_calls.empty());
    theSubsystemManager.UpdateSystems();
    EXPECT_EQ(g_calls, (Names_t{"Shutdown B", "Destroy B", "Update A"}));
    EXPECT_EQ(SubsystemNames(theSubsystemManager.GetAllSubsystems()), (Names_t{"A"}));
    EXPECT_EQ(SubsystemNames(theSubsystemManager.GetUpdateList()), (Names_t{"A"}));
}

TEST_F(SubsystemManagerTest, HolderStatesAndLookupByExactName)
{
    Fakes& f = m_fakes;
    Holder& a = f["Alpha"];
    theSubsystemManager.RequestSubsystems({&a});
    // A holder goes through three states: requested, existing after Create, and ready after
    // Startup. Until it exists, a lookup by name finds nothing.
    EXPECT_TRUE(a.IsRequested());
    EXPECT_FALSE(a.DoesExist());
    EXPECT_EQ(theSubsystemManager.GetSubsystemByName("Alpha"), nullptr);

    theSubsystemManager.CreateSystems();
    // Kept so that the second Create below can be shown to leave the same object in place.
    RecordingImplementation* implementation = a.operator->();
    ASSERT_NE(implementation, nullptr);
    EXPECT_EQ(implementation->GetName(), "Alpha");
    EXPECT_FALSE(a.IsReady());
    a.Create();  // already there: nothing changes
    EXPECT_EQ(a.operator->(), implementation);
    EXPECT_EQ(theSubsystemManager.GetSubsystemByName("Alpha"), implementation);
    EXPECT_EQ(theSubsystemManager.GetSubsystemByName("alpha"), nullptr);

    theSubsystemManager.StartUpSystems();
    EXPECT_TRUE(a.IsReady());
    g_calls.clear();
    a.Startup();  // a started subsystem is not started again
    EXPECT_TRUE(g_calls.empty());

    // Without a loading mutex the done flag still works.
    a.SetDoneWithThreadedLoad(true);
    EXPECT_TRUE(a.IsDoneWithThreadedLoad());
}

TEST(SubsystemRegistration, SecondHandOverReceivesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hand-over happens in the child, so the registration of this process is not used up for
    // other tests. Status 2 covers both ways to fail: a first request that got nothing, which
    // would prove nothing, and a second one that got something.
    EXPECT_EXIT(
        {
            theSubsystemManager.RequestAutoRegisteredSubsystems();
            const bool hadSome = !theSubsystemManager.GetAllSubsystems().empty();
            theSubsystemManager.DestroySystems();
            theSubsystemManager.RequestAutoRegisteredSubsystems();
            std::exit(hadSome && theSubsystemManager.GetAllSubsystems().empty() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// Says it may run once at a time; everything else is recorded as in the base class.
class SingletonImplementation : public RecordingImplementation
{
public:
    bool IsSingleton() const override { return true; }
};

TEST(SubsystemSingleton, SecondInstanceEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two holders of one implementation type, with the first already started. The message names
    // the second holder, 'Second', although it speaks of a type.
    EXPECT_EXIT(
        {
            Subsystem<SingletonImplementation> first("First", UPDATE_QUEUE_SERVICES);
            Subsystem<SingletonImplementation> second("Second", UPDATE_QUEUE_SERVICES);
            first.Create();
            first.Startup();
            second.Create();
            second.Startup();
        },
        ::testing::ExitedWithCode(1), "Tried to start up a second instance of a subsystem of type 'Second'");
}
}
