#include "core/ThreadSystem.h"

#include "core/AssertionFailure.h"
#include "core/ThreadImplementation.h"
#include "core/ThreadRunnable.h"
#include "platform/wii/WiiThreadImplementation.h"

#include <utility>

// The game's holder is registered in another source file, and the start-up
// order needs this one registered first. Holders with an init_priority are
// constructed before every ordinary static object of the program, whatever
// the link order, so this registration always comes first.
AutoRegisteringSubsystem<ThreadSystem> theThreadSystem __attribute__((init_priority(1000)))("TheThreadSystem",
                                                                                          UPDATE_QUEUE_SERVICES);

namespace
{
// A job's running flag clears just before its OS thread returns; the join
// waits out that last step, so the thread is never deleted while running.
void JoinAndDelete(Thread* thread)
{
    thread->DoWaitForTermination();
    delete thread;
}
}

ThreadSystem::ThreadSystem() = default;

ThreadSystem::~ThreadSystem()
{
    StopAndJoinAll();
}

void ThreadSystem::Startup()
{
    m_implementation = std::make_unique<WiiThreadImplementation>();
}

void ThreadSystem::PrepareForShutdown()
{
    StopAndJoinAll();
}

void ThreadSystem::Update()
{
    for (Thread* thread : TakeEndedThreads())
        JoinAndDelete(thread);
}

void ThreadSystem::StartAndManage(std::unique_ptr<ThreadRunnable> runnable, Thread::Priority priority,
                                  const std::function<void()>& completion, const std::string& name)
{
    QUIL_ASSERT(m_implementation, "ThreadSystem",
                "Thread '%s' started before the thread system started up; require theThreadSystem.", name.c_str());
    Thread* thread = m_implementation->CreateThread(std::move(runnable), completion, name);
    MutexLock lock(m_threadsMutex);
    m_threads.push_back(thread);
    thread->DoSetPriority(priority);
    thread->Start();
}

void ThreadSystem::StopAndJoinAll()
{
    m_isStopRequested = true;
    // Joined outside the lock: a stopping worker may still start a thread,
    // which the next round picks up.
    for (;;) {
        std::vector<Thread*> threads;
        {
            MutexLock lock(m_threadsMutex);
            threads.swap(m_threads);
        }
        if (threads.empty())
            return;
        for (Thread* thread : threads)
            JoinAndDelete(thread);
    }
}

std::size_t ThreadSystem::GetManagedThreadCount() const
{
    MutexLock lock(m_threadsMutex);
    return m_threads.size();
}

std::vector<Thread*> ThreadSystem::TakeEndedThreads()
{
    MutexLock lock(m_threadsMutex);
    std::vector<Thread*> ended;
    std::vector<Thread*> running;
    for (Thread* thread : m_threads)
        (thread->GetRunnable()->IsRunning() ? running : ended).push_back(thread);
    m_threads.swap(running);
    return ended;
}
