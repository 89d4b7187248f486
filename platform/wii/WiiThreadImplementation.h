/*
 * Makes console threads for runnables, and tells the main thread from the others by comparing the
 * current OS thread with the recorded one.
 */
#pragma once
#include "core/ThreadImplementation.h"

struct OSThread;

// The console's thread services. Made on the main thread, which it records.
class WiiThreadImplementation : public ThreadImplementation
{
public:
    WiiThreadImplementation();

    Thread* CreateThread(ThreadRunnable* runnable, std::function<void()> completion,
                         const std::string& name) const override;
    Thread* CreateThread(std::unique_ptr<ThreadRunnable> runnable, std::function<void()> completion,
                         const std::string& name) const override;
    bool IsMainThread() const override;
    void Sleep(unsigned int milliseconds) const override;

private:
    // Set by the constructor; IsMainThread, and through it Sleep in virtual time, depend on it.
    OSThread* m_mainThread;
};
