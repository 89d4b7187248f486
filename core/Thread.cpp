#include "core/Thread.h"

#include "core/DataFileMemory.h"
#include "core/Random.h"
#include "core/ThreadRunnable.h"
#include "platform/host/HostTimeBase.h"

#include <cstdio>
#include <new>

Thread::Thread(ThreadRunnable* runnable, const std::string& name)
    : m_runnable(runnable), m_ownsRunnable(false), m_name(name)
{
}

Thread::Thread(std::unique_ptr<ThreadRunnable> runnable, const std::string& name)
    : m_runnable(runnable.release()), m_ownsRunnable(true), m_name(name)
{
}

Thread::~Thread()
{
    if (m_ownsRunnable)
        delete m_runnable;
}

bool Thread::Start()
{
    // Marked running before the OS thread exists: a job that ends at once on
    // another core then still leaves the flag cleared.
    m_runnable->ThreadStarted();
    const bool started = DoStart();
    if (!started)
        m_runnable->ThreadEnded();
    return started;
}

void Thread::Run()
{
    // The random source is shared by all threads: every thread start reseeds it.
    Random::Seed(HostTimeBase::GetRandomSeed());
    // A job whose memory ran out where nothing could go on without what it
    // was making ends the game with the report, never through terminate.
    try {
        m_runnable->Run();
        if (m_completion)
            m_completion();
    } catch (const std::bad_alloc&) {
        char what[160];
        std::snprintf(what, sizeof what, "The thread \"%s\" could not go on:", m_name.c_str());
        DataFileMemory::EndTheGame(__LINE__, "Thread", what);
    }
    m_runnable->ThreadEnded();
}

void Thread::Terminate()
{
    DoTerminate();
}
