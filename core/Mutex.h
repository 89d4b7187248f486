#pragma once
#include <mutex>

// A recursive mutex: the thread that holds it may lock it again and must
// unlock it as often.
class Mutex
{
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(&mutex) { m_mutex->Lock(); }
    ~MutexLock()
    {
        if (m_mutex)
            m_mutex->Unlock();
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* m_mutex;
};
