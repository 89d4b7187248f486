#pragma once
// Every worker thread is started through the thread system: it makes the
// platform thread, keeps it in its managed list, starts it, and deletes it in
// its frame update once the job has ended.
//
// Stopping is cooperative. A job polls IsStopRequested() between its units of
// work and returns when it is set; nothing is ever cancelled in the middle of
// its work. StopAndJoinAll requests the stop and waits for every managed
// thread; PrepareForShutdown does so in the thread system's place in the
// shutdown order (it stands first in the creation queue, so it prepares last),
// so no worker outlives the subsystems it uses.
//
// StartAndManage may be called from any thread once Startup has run (the
// loading thread starts further loading threads); the managed list is locked.
#include "core/AutoRegisteringSubsystem.h"
#include "core/Mutex.h"
#include "core/SubsystemImplementation.h"
#include "core/Thread.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ThreadImplementation;
class ThreadRunnable;

class ThreadSystem : public SubsystemImplementation
{
public:
    ThreadSystem();
    ~ThreadSystem() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override;
    void Shutdown() override {}
    // Deletes the threads whose jobs have ended.
    void Update() override;

    void StartAndManage(std::unique_ptr<ThreadRunnable> runnable, Thread::Priority priority,
                        const std::function<void()>& completion, const std::string& name);

    // Requests the stop and returns once every managed thread has ended and
    // been deleted. The request stands from then on.
    void StopAndJoinAll();
    bool IsStopRequested() const { return m_isStopRequested.load(); }

    std::size_t GetManagedThreadCount() const;
    // The platform's services (Sleep, IsMainThread); null before Startup.
    const ThreadImplementation* GetImplementation() const { return m_implementation.get(); }

private:
    // Threads whose jobs have ended, taken out of the managed list in order.
    std::vector<Thread*> TakeEndedThreads();

    std::vector<Thread*> m_threads;
    std::unique_ptr<ThreadImplementation> m_implementation;
    mutable Mutex m_threadsMutex;
    std::atomic<bool> m_isStopRequested{false};
};

extern AutoRegisteringSubsystem<ThreadSystem> theThreadSystem;
