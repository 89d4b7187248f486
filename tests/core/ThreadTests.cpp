/*
 * Checks a WiiThread running a ThreadRunnable, from the order of completion and running flag to
 * stack size, ownership, priorities and termination, and then the recursion of Mutex.
 * FunctionRunnable turns a lambda into a job, and WaitUntilEnded is the usual way to finish one:
 * it polls the flag and then joins. Variables shared with a worker are either atomic or read only
 * after that join.
 */
#include "core/Mutex.h"
#include "core/ThreadRunnable.h"
#include "platform/wii/WiiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// Runs a stored function as the job. The optional pointer reports destruction, which shows who
// owned the runnable; when it is null, the destructor writes nothing.
class FunctionRunnable : public ThreadRunnable
{
public:
    explicit FunctionRunnable(std::function<void()> work, bool* deleted = nullptr)
        : m_work(std::move(work)), m_deleted(deleted)
    {
    }
    ~FunctionRunnable() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void Run() override { m_work(); }

private:
    std::function<void()> m_work;
    bool* m_deleted;
};

// The runnable's flag clears before the thread's function returns, so the
// thread is joined too: destroying a thread that has not ended is an error.
bool WaitUntilEnded(Thread& thread, ThreadRunnable& runnable)
{
    // A flag that never clears gives false after 10 seconds, so the calling test fails instead of
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (runnable.IsRunning()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return thread.DoWaitForTermination();
}
}

TEST(Thread, CompletionRunsOnTheWorkerBeforeTheRunningFlagClears)
{
    FunctionRunnable runnable([] {});
    EXPECT_FALSE(runnable.IsRunning());

    WiiThread thread(&runnable, "completion");
    std::atomic<bool> runningDuringCompletion = false;
    // Not atomic: the worker writes it, and the test reads it only after WaitUntilEnded has joined
    // the thread.
    std::thread::id completionThread;
    thread.SetCompletionFunction([&] {
        // Sampled inside the completion, where the runnable must still count as running. An owner
        // polling IsRunning therefore can't take the job for ended before its completion is done.
        runningDuringCompletion = runnable.IsRunning();
        completionThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitUntilEnded(thread, runnable));
    EXPECT_TRUE(runningDuringCompletion);
    EXPECT_NE(completionThread, std::this_thread::get_id());
}

TEST(Thread, AShortJobNeverStaysMarkedRunning)
{
    // An empty job may end before Start returns. If the running mark were set after the worker had
    // cleared it, it would stay set and the wait would time out; 200 rounds give that ordering
    // many chances to show up.
    for (int i = 0; i < 200; ++i) {
        FunctionRunnable runnable([] {});
        WiiThread thread(&runnable, "short");
        ASSERT_TRUE(thread.Start());
        ASSERT_TRUE(WaitUntilEnded(thread, runnable)) << "iteration " << i;
    }
}

TEST(Thread, WorkersHaveARealStack)
{
    // Far beyond the console's 32 KiB: image and sound decoding need this much.
    FunctionRunnable runnable([] {
        // 512 KiB is 16 times the console's stack. The memset writes the whole block, so the stack
        // must really be there and not just be reserved by the declaration.
        volatile char block[512 * 1024];
        std::memset(const_cast<char*>(block), 1, sizeof block);
    });
    WiiThread thread(&runnable, "deep");
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(WaitUntilEnded(thread, runnable));
}

TEST(Thread, OwnershipOfTheRunnable)
{
    bool ownedDeleted = false;
    {
        WiiThread thread(std::make_unique<FunctionRunnable>([] {}, &ownedDeleted), "owning");
        ASSERT_TRUE(thread.Start());
        // The unique_ptr was moved into the thread, so the runnable is reached through the thread.
        ASSERT_TRUE(WaitUntilEnded(thread, *thread.GetRunnable()));
    }
    EXPECT_TRUE(ownedDeleted);

    bool borrowedDeleted = false;
    {
        FunctionRunnable runnable([] {}, &borrowedDeleted);
        {
            // Passing a raw pointer leaves ownership with the caller. This thread is never
            // started, and destroying it in that state is allowed.
            WiiThread thread(&runnable, "borrowing");
        }
        EXPECT_FALSE(borrowedDeleted);
    }
    EXPECT_TRUE(borrowedDeleted);
}

TEST(Thread, PriorityMapping)
{
    FunctionRunnable runnable([] {});
    WiiThread thread(&runnable, "priorities");
    EXPECT_EQ(thread.GetPlatformPriority(), 16);
    // A value outside the table below leaves 16 in place. That is also the starting priority, so
    // this check can't tell an ignored value from a fall back to Normal.
    thread.DoSetPriority(static_cast<Thread::Priority>(7));
    EXPECT_EQ(thread.GetPlatformPriority(), 16);
    // The platform's numbers run the other way: 0 is the most urgent and 31 the least.
    const std::pair<Thread::Priority, int> table[] = {
        {Thread::Lowest, 31}, {Thread::BelowNormal, 24}, {Thread::Normal, 16},
        {Thread::AboveNormal, 8}, {Thread::Highest, 0},
    };
    for (const auto& [priority, osPriority] : table) {
        thread.DoSetPriority(priority);
        EXPECT_EQ(thread.GetPlatformPriority(), osPriority);
    }
}

TEST(Thread, TerminateStopsABlockedJobWithoutItsCompletion)
{
    std::atomic<bool> started = false;
    // The job never returns by itself, so only Terminate can end it.
    FunctionRunnable runnable([&] {
        started = true;
        for (;;)
            std::this_thread::sleep_for(1ms);
    });
    bool completed = false;
    auto thread = std::make_unique<WiiThread>(&runnable, "blocked");
    thread->SetCompletionFunction([&] { completed = true; });
    ASSERT_TRUE(thread->Start());
    // Makes sure the job is in its endless loop before it is terminated.
    while (!started)
        std::this_thread::sleep_for(1ms);
    thread->Terminate();
    // Destroying the thread is legal here because Terminate has ended it; the death test below
    // shows the opposite case.
    thread.reset();
    EXPECT_FALSE(completed);
    // The flag stays set, because a terminated worker never reaches the step that clears it. Code
    // that polls IsRunning must not wait for a terminated job.
    EXPECT_TRUE(runnable.IsRunning());
}

TEST(ThreadDeathTest, DestroyingARunningThreadIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the message's own parentheses are escaped and
    // its source line number may be any digits. The name Loader comes from the constructor
    // argument.
    EXPECT_EXIT(
        {
            FunctionRunnable runnable([] {
                for (;;)
                    std::this_thread::sleep_for(1ms);
            });
            auto* thread = new WiiThread(&runnable, "Loader");
            thread->Start();
            delete thread;
        },
        testing::ExitedWithCode(1),
        "WiiThread\\([0-9]+\\):  \\(ALL BUILDS\\)\nExpression was: \\( OSIsThreadTerminated\\( &m_thread \\)\\)\n\n"
        "   Thread named Loader is being destroyed but is still running!");
}

TEST(Mutex, ARecursiveLockIsHandedOnOnlyAfterItsLastUnlock)
{
    Mutex mutex;
    std::atomic<bool> acquired = false;
    std::thread other;
    {
        MutexLock outer(mutex);
        {
            MutexLock inner(mutex); // the holder may lock again at once
            // Started while this thread holds the mutex twice, so the new thread has to block in
            // its constructor call.
            other = std::thread([&] {
                MutexLock lock(mutex);
                acquired = true;
            });
            // The sleep gives the other thread time to try the lock. If it is slow to start, the
            // check still passes, so timing can't cause a false failure.
            std::this_thread::sleep_for(20ms);
            EXPECT_FALSE(acquired);
        }
        // The inner lock has been released and the outer one is still held.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(acquired) << "one unlock of two must not free the mutex";
    }
    // Joined only after the outer lock is released; a join inside that scope would deadlock, as
    // the other thread waits for the mutex.
    other.join();
    EXPECT_TRUE(acquired);
}
