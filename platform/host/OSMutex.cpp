/*
 * Backs the console's mutex calls with POSIX mutexes made recursive through an attribute object,
 * which is needed only while the mutex is initialised.
 */
#include "platform/host/OSMutex.h"

void OSInitMutex(OSMutex* mutex)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex->m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void OSLockMutex(OSMutex* mutex)
{
    pthread_mutex_lock(&mutex->m_mutex);
}

void OSUnlockMutex(OSMutex* mutex)
{
    pthread_mutex_unlock(&mutex->m_mutex);
}
