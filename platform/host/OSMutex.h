#pragma once
#include <pthread.h>

// The console's mutex record: zero storage until OSInitMutex, then a lock
// the holding thread may take again; it is released after as many unlocks.
// It never allocates, so the heaps can be guarded by it.
struct OSMutex
{
    pthread_mutex_t m_mutex;
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
