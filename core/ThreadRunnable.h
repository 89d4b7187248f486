#pragma once
#include "core/Mutex.h"

// The job a worker thread runs. The running flag is the only state a worker
// shares with its creator; it is always read and written under m_mutex.
class ThreadRunnable
{
public:
    ThreadRunnable() = default;
    virtual ~ThreadRunnable() = default;
    ThreadRunnable(const ThreadRunnable&) = delete;
    ThreadRunnable& operator=(const ThreadRunnable&) = delete;

    // The job's work, on the worker thread.
    virtual void Run() = 0;

    void ThreadStarted();
    void ThreadEnded();
    bool IsRunning();

private:
    bool m_running = false;
    Mutex m_mutex;
};
