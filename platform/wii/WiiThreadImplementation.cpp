#include "platform/wii/WiiThreadImplementation.h"

#include "core/ThreadRunnable.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/OSThread.h"
#include "platform/wii/WiiThread.h"

#include <chrono>
#include <cstdint>
#include <ratio>
#include <thread>

namespace
{
// As the retrace's wait: long enough for a level's loading on a machine
// many times over-committed (a busy test run), short enough that a thread
// waiting on the main thread cannot hang a scripted run.
constexpr double VIRTUAL_SLEEP_WAIT_LIMIT_SECONDS = 120.0;
}

WiiThreadImplementation::WiiThreadImplementation() : m_mainThread(OSGetCurrentThread())
{
}

Thread* WiiThreadImplementation::CreateThread(ThreadRunnable* runnable, std::function<void()> completion,
                                              const std::string& name) const
{
    auto* thread = new WiiThread(runnable, name);
    thread->SetCompletionFunction(std::move(completion));
    return thread;
}

Thread* WiiThreadImplementation::CreateThread(std::unique_ptr<ThreadRunnable> runnable,
                                              std::function<void()> completion, const std::string& name) const
{
    auto* thread = new WiiThread(std::move(runnable), name);
    thread->SetCompletionFunction(std::move(completion));
    return thread;
}

bool WiiThreadImplementation::IsMainThread() const
{
    return OSGetCurrentThread() == m_mainThread;
}

void WiiThreadImplementation::Sleep(unsigned int milliseconds) const
{
    // In virtual time the frame clock does not move while the main thread
    // sleeps: the pause would only stretch a scripted run in wall-clock
    // time. A main thread that sleeps is waiting for other threads' work,
    // so that work runs now.
    if (HostTimeBase::IsVirtualTime() && IsMainThread()) {
        OSHostWaitForResumedThreads(VIRTUAL_SLEEP_WAIT_LIMIT_SECONDS);
        return;
    }
    // Whole OS timer ticks per millisecond, the remainder dropped.
    const int64_t ticksPerMillisecond = HostTimeBase::TICKS_PER_SECOND / 1000;
    const int64_t ticks = static_cast<int64_t>(milliseconds) * ticksPerMillisecond;
    using OSTicks = std::chrono::duration<int64_t, std::ratio<1, HostTimeBase::TICKS_PER_SECOND>>;
    std::this_thread::sleep_for(OSTicks(ticks));
}
