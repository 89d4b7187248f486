#pragma once

class Mutex;

// Holds a Mutex locked for its own lifetime; a lock over no mutex does nothing.
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex);
    ~MutexLock();
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* m_mutex;
};
