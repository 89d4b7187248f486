#pragma once
#include "platform/host/OSMutex.h"

namespace Wii {

// Holds an operating-system mutex for its lifetime, also while an exception
// passes. The heaps lock with it rather than with the engine's Mutex, which
// itself allocates.
class WiiMutexLock
{
public:
    explicit WiiMutexLock(OSMutex* mutex) : m_mutex(mutex) { OSLockMutex(m_mutex); }
    ~WiiMutexLock() { OSUnlockMutex(m_mutex); }
    WiiMutexLock(const WiiMutexLock&) = delete;
    WiiMutexLock& operator=(const WiiMutexLock&) = delete;

private:
    OSMutex* m_mutex;
};

} // namespace Wii
