/*
 * Ties the unlock to the end of a scope, so early returns and exceptions release the mutex too.
 */
#include "core/MutexLock.h"

#include "core/Mutex.h"

MutexLock::MutexLock(Mutex& mutex)
    : m_mutex(&mutex)
{
    m_mutex->Lock();
}

MutexLock::~MutexLock()
{
    if (m_mutex)
        m_mutex->Unlock();
}
