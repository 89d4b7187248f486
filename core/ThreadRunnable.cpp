/*
 * Guards the running flag with a scoped lock, so the mutex is released on each return.
 */
#include "core/ThreadRunnable.h"

void ThreadRunnable::ThreadStarted()
{
    MutexLock lock(m_mutex);
    m_running = true;
}

void ThreadRunnable::ThreadEnded()
{
    MutexLock lock(m_mutex);
    m_running = false;
}

bool ThreadRunnable::IsRunning()
{
    MutexLock lock(m_mutex);
    return m_running;
}
