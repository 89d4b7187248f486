#pragma once
// A scoped MutexLock comes with every Mutex.
#include "core/MutexLock.h"

class MutexImplementation;

// A recursive lock: the thread that holds it may lock it again and must
// unlock it as often; another thread waits until the last unlock.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

private:
    MutexImplementation* m_implementation;
};
