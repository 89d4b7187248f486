#pragma once
#include <pthread.h>

// Host stand-in for the console's OS mutex record: recursive for the thread
// that holds it, freed when it has been unlocked as often as it was locked.
// OSInitMutex must run before first use.
struct OSMutex
{
    pthread_mutex_t m_mutex;
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
