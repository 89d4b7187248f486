/*
 * Runs a Thread on an OS thread whose record lives inside the object. DoStart passes the object
 * itself as the entry parameter, and WiiThreadEntry casts it back and calls Run, so the object
 * must outlive the thread. DoSetPriority only stores a number that DoStart hands over, which is
 * why the constructors set Normal first.
 */
#include "platform/wii/WiiThread.h"

#include "core/AssertionFailure.h"

namespace
{
void* WiiThreadEntry(void* parameter)
{
    static_cast<WiiThread*>(parameter)->Run();
    return nullptr;
}
}

WiiThread::WiiThread(ThreadRunnable* runnable, const std::string& name)
    : Thread(runnable, name)
{
    DoSetPriority(Normal);
}

WiiThread::WiiThread(std::unique_ptr<ThreadRunnable> runnable, const std::string& name)
    : Thread(std::move(runnable), name)
{
    DoSetPriority(Normal);
}

WiiThread::~WiiThread()
{
    QUIL_ASSERT(OSIsThreadTerminated( &m_thread ), "WiiThread",
                "Thread named %s is being destroyed but is still running!", m_name.c_str());
    OSJoinThread(&m_thread, nullptr);
}

void WiiThread::DoSetPriority(Priority priority)
{
    switch (priority) {
    case Lowest: m_platformPriority = 31; break;
    case BelowNormal: m_platformPriority = 24; break;
    case Normal: m_platformPriority = 16; break;
    case AboveNormal: m_platformPriority = 8; break;
    case Highest: m_platformPriority = 0; break;
    }
}

bool WiiThread::DoStart()
{
    // A new OS thread starts out suspended and runs only once it is resumed, which is skipped if
    // creation failed.
    const bool created = OSCreateThread(&m_thread, WiiThreadEntry, this, STACK_SIZE, m_platformPriority);
    if (created)
        OSResumeThread(&m_thread);
    return created;
}

void WiiThread::DoTerminate()
{
    OSCancelThread(&m_thread);
}

bool WiiThread::DoWaitForTermination()
{
    return OSJoinThread(&m_thread, nullptr);
}
