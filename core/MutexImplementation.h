#pragma once

// The platform's lock under a Mutex. Recursive: the holder may lock again
// and must unlock as often.
class MutexImplementation
{
public:
    virtual ~MutexImplementation() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};
