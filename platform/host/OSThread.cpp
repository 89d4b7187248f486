/*
 * Runs console threads as POSIX threads that start at once but block on a gate until they are
 * resumed. A count of resumed threads lets the main thread wait for their work. In virtual time,
 * resumes from the main thread are queued and their gates open only at a wait or a join.
 * Cancelling also opens the gate, since a blocked thread could not end otherwise.
 */
#include "platform/host/OSThread.h"

#include "platform/host/HostTimeBase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <vector>

struct OSThreadHostState
{
    OSThread* m_record = nullptr;
    pthread_t m_handle{};
    OSThreadEntry m_entry = nullptr;
    void* m_parameter = nullptr;
    void* m_result = nullptr;
    int m_priority = 16;
    std::mutex m_gateMutex;
    std::condition_variable m_gate;
    bool m_resumed = false;
    // Set when the thread is added to g_running, so its end takes away exactly what its resume
    // added, and a second resume adds nothing.
    bool m_counted = false;
    bool m_joined = false;
    std::atomic<bool> m_terminated = false;
};

namespace
{
thread_local OSThread* t_currentThread = nullptr;
thread_local bool t_isResumedThread = false;

// The threads resumed and not yet ended.
std::mutex g_runningMutex;
std::condition_variable g_runningChanged;
int g_running = 0;
// In virtual time, threads the main thread resumed wait here until it waits
// for them, so their work and its own never interleave.
std::vector<OSThreadHostState*> g_deferred;

void CountRunning(int change)
{
    {
        std::lock_guard<std::mutex> lock(g_runningMutex);
        g_running += change;
    }
    g_runningChanged.notify_all();
}

// Counted from the resume, before the thread can run, so a wait right
// after the resume sees it.
void CountResume(OSThreadHostState* host)
{
    if (!host->m_resumed && !host->m_counted) {
        host->m_counted = true;
        CountRunning(1);
    }
}

// The flag changes under the gate's mutex, so a thread about to wait cannot miss the notification.
// Opening an open gate changes nothing.
void OpenGate(OSThreadHostState* host)
{
    {
        std::lock_guard<std::mutex> lock(host->m_gateMutex);
        CountResume(host);
        host->m_resumed = true;
    }
    host->m_gate.notify_one();
}

void ForgetDeferred(OSThreadHostState* host)
{
    std::lock_guard<std::mutex> lock(g_runningMutex);
    g_deferred.erase(std::remove(g_deferred.begin(), g_deferred.end(), host), g_deferred.end());
}

void OpenDeferredGates()
{
    // The list is swapped out first because OpenGate takes g_runningMutex again through
    // CountRunning; holding that lock here would deadlock.
    std::vector<OSThreadHostState*> deferred;
    {
        std::lock_guard<std::mutex> lock(g_runningMutex);
        deferred.swap(g_deferred);
    }
    for (OSThreadHostState* host : deferred)
        OpenGate(host);
}

void* HostThreadMain(void* argument)
{
    auto* host = static_cast<OSThreadHostState*>(argument);
    t_currentThread = host->m_record;

    // Marks the end however the thread ends, cancellation included.
    struct TerminationMark
    {
        OSThreadHostState* m_host;
        ~TerminationMark()
        {
            // Set before the count falls, so a waiter that sees zero also finds
            // OSIsThreadTerminated true.
            m_host->m_terminated.store(true);
            if (m_host->m_counted)
                CountRunning(-1);
        }
    } mark{host};

    // Waiting for the resume is not a place to be cancelled (the wait cannot
    // unwind); a cancel that arrives meanwhile acts right after it.
    int previousState = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previousState);
    {
        std::unique_lock<std::mutex> lock(host->m_gateMutex);
        host->m_gate.wait(lock, [host] { return host->m_resumed; });
    }
    t_isResumedThread = true;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &previousState);
    pthread_testcancel();

    host->m_result = host->m_entry(host->m_parameter);
    return host->m_result;
}
}

OSThread::~OSThread()
{
    // Takes the record out of the queue before it is freed; otherwise a later wait would open the
    // gate of a deleted object.
    if (m_host)
        ForgetDeferred(m_host);
    delete m_host;
}

bool OSCreateThread(OSThread* thread, OSThreadEntry entry, void* parameter, unsigned long stackSize, int priority)
{
    if (priority < 0 || priority > 31 || thread->m_host)
        return false;

    auto* host = new OSThreadHostState;
    host->m_record = thread;
    host->m_entry = entry;
    host->m_parameter = parameter;
    host->m_priority = priority;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize > HOST_MINIMUM_STACK_SIZE ? stackSize : HOST_MINIMUM_STACK_SIZE);
    const int error = pthread_create(&host->m_handle, &attributes, HostThreadMain, host);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete host;
        return false;
    }
    thread->m_host = host;
    return true;
}

void OSResumeThread(OSThread* thread)
{
    OSThreadHostState* host = thread->m_host;
    if (!host)
        return;
    // In real time, or from a thread that was itself resumed, the gate opens now; only the main
    // thread's resumes in virtual time are queued.
    if (!HostTimeBase::IsVirtualTime() || t_isResumedThread) {
        OpenGate(host);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(host->m_gateMutex);
        // Keeps a thread from being queued twice when it is resumed again before its gate has
        // opened.
        if (host->m_resumed || host->m_counted)
            return;
        CountResume(host);
    }
    std::lock_guard<std::mutex> lock(g_runningMutex);
    g_deferred.push_back(host);
}

void OSCancelThread(OSThread* thread)
{
    OSThreadHostState* host = thread->m_host;
    if (!host || host->m_joined)
        return;
    // Requested before the gate opens, so a thread still suspended ends at its pthread_testcancel
    // and its entry function never runs.
    pthread_cancel(host->m_handle);
    // A thread still suspended must wake to act on the cancel.
    ForgetDeferred(host);
    OpenGate(host);
    pthread_join(host->m_handle, nullptr);
    host->m_joined = true;
}

bool OSJoinThread(OSThread* thread, void** result)
{
    OSThreadHostState* host = thread->m_host;
    if (!host)
        return false;
    if (!host->m_joined) {
        // The joined thread may itself be queued; with its gate shut the join would never return.
        // All queued threads start, not just this one.
        OpenDeferredGates();
        if (pthread_join(host->m_handle, nullptr) != 0)
            return false;
        host->m_joined = true;
    }
    if (result)
        *result = host->m_result;
    return true;
}

bool OSIsThreadTerminated(OSThread* thread)
{
    return !thread->m_host || thread->m_host->m_terminated.load();
}

OSThread* OSGetCurrentThread()
{
    if (!t_currentThread) {
        // One record for each thread that asks, living until that thread ends.
        thread_local OSThread s_unmanagedThread;
        t_currentThread = &s_unmanagedThread;
    }
    return t_currentThread;
}

void OSHostWaitForResumedThreads(double limitSeconds)
{
    if (t_isResumedThread)
        return;
    OpenDeferredGates();
    std::unique_lock<std::mutex> lock(g_runningMutex);
    if (!g_runningChanged.wait_for(lock, std::chrono::duration<double>(limitSeconds), [] { return g_running == 0; }))
        std::fprintf(stderr, "Virtual time: threads still run after %.0f s of waiting; the frame goes on without them, "
                             "and this run may differ from others of the same script.\n",
                     limitSeconds);
}
