/*
 * Runs the manager's loading thread over two small subsystems beside the real thread system, and
 * checks the order of its passes, when a holder counts as done, and how a shutdown cuts the
 * loading short. The hooks note their calls in one list that the tests read while loading goes on,
 * so it is reached under a mutex, and the flags between hooks and tests are atomic. The holders
 * are global and outlive each test, so the fixture resets them before it requests, creates and
 * starts the systems.
 */
#include "core/Subsystem.h"
#include "core/SubsystemManager.h"
#include "core/ThreadSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

std::mutex g_callsMutex;
Calls g_loadCalls;
std::atomic<bool> g_firstWasDoneDuringLoading = false;
std::atomic<bool> g_waitForStopInLoad = false;

void Record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_loadCalls.push_back(call);
}

// Returns a copy made under the lock, so a caller can compare it while the loading thread adds
// more.
Calls RecordedCalls()
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return g_loadCalls;
}

class LoadingImplementation : public SubsystemImplementation
{
public:
    void Startup() override {}
    void PreThreadedLoadAfterStartup() override { Record("Pre " + GetName()); }
    // Defined below the holders, because it asks g_first, whose type needs this class complete.
    void ThreadedLoadAfterStartup() override;
    void PostThreadedLoadAfterStartup() override { Record("Post " + GetName()); }
    void Shutdown() override {}
    void Update() override {}
};

using LoadingHolder = Subsystem<LoadingImplementation>;
LoadingHolder g_first("First", UPDATE_QUEUE_SERVICES);
LoadingHolder g_second("Second", UPDATE_QUEUE_SERVICES);

void LoadingImplementation::ThreadedLoadAfterStartup()
{
    Record("Load " + GetName());
    // Second loads after First, so a manager that marked each holder as done right after its own
    // load would be caught here.
    if (GetName() == "Second" && g_first.IsDoneWithThreadedLoad())
        g_firstWasDoneDuringLoading = true;
    // A long load that ends its unit of work once a stop is requested.
    while (g_waitForStopInLoad && !theThreadSystem->IsStopRequested())
        std::this_thread::sleep_for(1ms);
}

class SubsystemLoadingThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_loadCalls.clear();
        g_firstWasDoneDuringLoading = false;
        g_waitForStopInLoad = false;
        // The thread system stands first in the queue, so it is started before the two loaders and
        // shut down after them.
        const std::vector<SubsystemBaseParent*> holders = {&theThreadSystem, &g_first, &g_second};
        // The holders outlive each test; their done flags must start cleared.
        for (SubsystemBaseParent* holder : holders)
            holder->SetDoneWithThreadedLoad(false);
        theSubsystemManager.RequestSubsystems(holders);
        theSubsystemManager.CreateSystems();
        theSubsystemManager.StartUpSystems();
    }
    void TearDown() override
    {
        // A test may have shut the systems down itself, so this can be the second such call.
        theSubsystemManager.ShutDownSystems();
        theSubsystemManager.DestroySystems();
    }

    static bool UpdateUntilDone(const SubsystemBaseParent& holder)
    {
        // At most 5000 frames with a pause of at least 1 ms each, so a load that never finishes
        // gives false instead of a hanging test.
        for (int frame = 0; frame < 5000 && !holder.IsDoneWithThreadedLoad(); ++frame) {
            theSubsystemManager.UpdateSystems();
            std::this_thread::sleep_for(1ms);
        }
        return holder.IsDoneWithThreadedLoad();
    }
};

TEST_F(SubsystemLoadingThreadTest, ThreePassesInCreationOrderAndDoneOnlyAfterEveryLoad)
{
    EXPECT_FALSE(g_first.IsDoneWithThreadedLoad());
    ::testing::internal::CaptureStderr();
    theSubsystemManager.StartSystemLoadingThread();
    ASSERT_TRUE(UpdateUntilDone(g_second));
    // The done flags do not say that the thread has gone. Updating until none is managed lets the
    // log be taken once the thread has ended.
    while (theThreadSystem->GetManagedThreadCount() != 0)
        theSubsystemManager.UpdateSystems();
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(RecordedCalls(), (Calls{"Pre First", "Pre Second", "Load First", "Load Second", "Post First",
                                      "Post Second"}));
    EXPECT_FALSE(g_firstWasDoneDuringLoading);
    EXPECT_TRUE(g_first.IsDoneWithThreadedLoad());
    EXPECT_TRUE(theThreadSystem.IsDoneWithThreadedLoad());

    std::size_t at = 0;
    for (const char* line : {"Starting threaded startup loading for all subsystems...\n",
                             "Starting threaded startup loading for subsystem \"TheThreadSystem\"...\n",
                             "Starting threaded startup loading for subsystem \"First\"...\n",
                             "Starting threaded startup loading for subsystem \"Second\"...\n",
                             "Completed threaded startup loading for all subsystems.\n"}) {
        // Each search starts at the line found before, so the lines must come in this order, with
        // other output allowed between them.
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin:\n" << log;
        at = found;
    }

    for (int i = 0; i < 3; ++i) {
        g_first.SetDoneWithThreadedLoad(false);
        EXPECT_FALSE(g_first.IsDoneWithThreadedLoad());
        g_first.SetDoneWithThreadedLoad(true);
        EXPECT_TRUE(g_first.IsDoneWithThreadedLoad());
    }
}

TEST_F(SubsystemLoadingThreadTest, ShutdownStopsTheLoadingAfterTheSubsystemBeingLoaded)
{
    // Set before the thread starts, or First's load could pass its waiting loop and Second's load
    // begin.
    g_waitForStopInLoad = true;
    theSubsystemManager.StartSystemLoadingThread();
    // The third record is "Load First", written just before that hook starts to wait. From there
    // on it can leave only when a stop is requested.
    while (RecordedCalls().size() < 3)
        std::this_thread::sleep_for(1ms);

    theSubsystemManager.ShutDownSystems();
    // The stop lets First's load return, but Second is not loaded and no "Post" hook runs, so
    // First is not marked as done either.
    EXPECT_EQ(RecordedCalls(), (Calls{"Pre First", "Pre Second", "Load First"}));
    EXPECT_FALSE(g_first.IsDoneWithThreadedLoad());
    EXPECT_EQ(theThreadSystem->GetManagedThreadCount(), 0u);
}
}
