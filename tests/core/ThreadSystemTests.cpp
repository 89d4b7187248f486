/*
 * Runs the thread system with real worker threads and checks when jobs complete, when they are
 * deleted and how they are stopped. The fixture starts a system, Start hands it a job together
 * with a completion, and UpdateUntilManaged pumps Update until few enough threads remain. Workers
 * report through the atomics of a JobRecord on the test's stack, so a test brings the managed
 * count to 0 before its records go out of scope.
 */
#include "core/ThreadImplementation.h"
#include "core/ThreadRunnable.h"
#include "core/ThreadSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// What a job did, kept by the test because the thread system deletes the job.
struct JobRecord
{
    std::atomic<bool> ran = false;
    std::atomic<bool> completed = false;
    // Starts as true, so the test's EXPECT_FALSE passes only if the completion really stored a
    // worker's answer.
    std::atomic<bool> completedOnMainThread = true;
    std::atomic<bool> deleted = false;
    std::atomic<bool> release = false;
    std::atomic<bool> sawStop = false;
};

// Borrows the record and the system by reference, so both must outlive the job. The destructor
// writes to the record too, which makes deletion the last moment at which the record is needed.
class RecordingJob : public ThreadRunnable
{
public:
    RecordingJob(JobRecord& record, const ThreadSystem& system, bool waitForRelease)
        : m_record(record), m_system(system), m_waitForRelease(waitForRelease)
    {
    }
    ~RecordingJob() override { m_record.deleted = true; }

    void Run() override
    {
        // Set before the loop, so a test that sees it knows the job is inside Run.
        m_record.ran = true;
        // Units of work, with the stop polled between them.
        while (m_waitForRelease && !m_record.release) {
            if (m_system.IsStopRequested()) {
                m_record.sawStop = true;
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
    }

private:
    JobRecord& m_record;
    const ThreadSystem& m_system;
    bool m_waitForRelease;
};

class ThreadSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { m_system.Startup(); }

    void Start(JobRecord& record, bool waitForRelease)
    {
        // The lambda below copies this pointer, because the local is gone by the time the worker
        // runs the completion.
        const ThreadImplementation* implementation = m_system.GetImplementation();
        m_system.StartAndManage(std::make_unique<RecordingJob>(record, m_system, waitForRelease), Thread::Normal,
                                [&record, implementation] {
                                    // Stored before completed, so a reader that sees completed as
                                    // true also sees this answer.
                                    record.completedOnMainThread = implementation->IsMainThread();
                                    record.completed = true;
                                },
                                "Test");
    }

    // Updates frames until at most the given number of threads is managed.
    bool UpdateUntilManaged(std::size_t count)
    {
        // The limit of 5000 sleeps of 1 ms makes a stuck job fail the test after some seconds
        // instead of hanging it. Update comes before the count check, so at least one update runs
        // even if the count is already low enough.
        for (int frame = 0; frame < 5000; ++frame) {
            m_system.Update();
            if (m_system.GetManagedThreadCount() <= count)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    ThreadSystem m_system;
};

TEST_F(ThreadSystemTest, EndedJobIsDeletedByTheNextUpdateAfterItsCompletion)
{
    JobRecord record;
    Start(record, false);
    ASSERT_TRUE(UpdateUntilManaged(0));
    EXPECT_TRUE(record.ran);
    EXPECT_TRUE(record.completed);
    EXPECT_FALSE(record.completedOnMainThread);
    EXPECT_TRUE(record.deleted);
}

TEST_F(ThreadSystemTest, UpdateReapsEveryEndedJobAndKeepsTheRunningOnes)
{
    JobRecord running, first, second;
    Start(running, true);
    Start(first, false);
    Start(second, false);
    // Waits without calling Update, so both short jobs are still managed here. A worker may still
    // be finishing after its completion has run, which is why the next line polls rather than
    // updating once.
    while (!(first.completed && second.completed))
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(UpdateUntilManaged(1));
    EXPECT_TRUE(first.deleted);
    EXPECT_TRUE(second.deleted);
    EXPECT_FALSE(running.deleted);
    // The job now leaves its loop through the release flag, so sawStop must stay false.
    running.release = true;
    ASSERT_TRUE(UpdateUntilManaged(0));
    EXPECT_FALSE(running.sawStop);
}

TEST_F(ThreadSystemTest, PrepareForShutdownStopsRunningJobsAndWaitsForThem)
{
    JobRecord first, second;
    Start(first, true);
    Start(second, true);
    // Neither job is ever released, so the stop request is the only way out of their loops.
    while (!(first.ran && second.ran))
        std::this_thread::sleep_for(1ms);
    m_system.PrepareForShutdown();
    EXPECT_EQ(m_system.GetManagedThreadCount(), 0u);
    EXPECT_TRUE(first.sawStop);
    EXPECT_TRUE(second.sawStop);
    EXPECT_TRUE(first.deleted);
    EXPECT_TRUE(second.deleted);
}

TEST_F(ThreadSystemTest, WorkersMayStartThreadsWhileTheMainThreadUpdates)
{
    constexpr int JOBS = 20;
    JobRecord records[JOBS];
    std::thread starter([&] {
        for (JobRecord& record : records)
            Start(record, false);
    });
    for (int frame = 0; frame < 50; ++frame)
        m_system.Update();
    // Joined before polling for 0: the count could otherwise reach 0 while the starter still had
    // jobs to hand over.
    starter.join();
    ASSERT_TRUE(UpdateUntilManaged(0));
    for (const JobRecord& record : records)
        EXPECT_TRUE(record.deleted);
}

TEST_F(ThreadSystemTest, ImplementationKnowsTheMainThreadAndSleeps)
{
    const ThreadImplementation* implementation = m_system.GetImplementation();
    ASSERT_NE(implementation, nullptr);
    EXPECT_TRUE(implementation->IsMainThread());
    // Begins as true so that only the worker's answer can clear it. The join comes before the
    // read, so a plain bool is enough.
    bool onWorker = true;
    std::thread([&] { onWorker = implementation->IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);

    const auto before = std::chrono::steady_clock::now();
    // Only the lower bound is checked, since a scheduler may wake the thread later than asked.
    implementation->Sleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 15ms);
}

TEST(ThreadSystemDeath, StartingBeforeStartupIsAProgrammingError)
{
    // This style runs the statement in a freshly executed copy of the test program instead of a
    // bare fork. The test is a plain TEST because the fixture would already have called Startup.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ThreadSystem system;
            JobRecord record;
            system.StartAndManage(std::make_unique<RecordingJob>(record, system, false), Thread::Normal, {},
                                  "Early");
        },
        ::testing::ExitedWithCode(1), "started before the thread system started up");
}
}
