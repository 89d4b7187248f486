#pragma once

struct OSThreadHostState;

// Host stand-in for the console's OS thread record, over POSIX threads.
// As on the console a thread is created suspended and runs only once resumed,
// can be cancelled from outside, and can be tested for having finished and
// joined. Differences from the console, on purpose:
// - every stack is at least HOST_MINIMUM_STACK_SIZE (console stacks are tiny);
// - the priority is checked and kept but not applied: a desktop scheduler
//   neither needs nor (without privileges) grants fixed priorities;
// - cancelling takes effect at the thread's next cancellation point (a
//   sleep, a wait, a file read), and OSCancelThread waits until it has, so
//   that afterwards the thread has ended as it would on the console.
struct OSThread
{
    OSThread() = default;
    ~OSThread();
    OSThread(const OSThread&) = delete;
    OSThread& operator=(const OSThread&) = delete;

    OSThreadHostState* m_host = nullptr;
};

using OSThreadEntry = void* (*)(void*);

constexpr unsigned long HOST_MINIMUM_STACK_SIZE = 4ul * 1024ul * 1024ul;

// Creates the thread suspended. False for a priority outside 0..31 or when
// the host cannot make a thread.
bool OSCreateThread(OSThread* thread, OSThreadEntry entry, void* parameter, unsigned long stackSize, int priority);
void OSResumeThread(OSThread* thread);
void OSCancelThread(OSThread* thread);
// True when the thread was joined (now or before); false if it never existed.
bool OSJoinThread(OSThread* thread, void** result);
// True once the thread's entry function has ended, or if it never existed.
bool OSIsThreadTerminated(OSThread* thread);
// The record of the calling thread; threads the host did not create (the
// main thread) get a record of their own.
OSThread* OSGetCurrentThread();

// Host only, for virtual time: waits until every thread resumed by
// OSResumeThread has ended, so that work on other threads (a level or data
// loading) takes the same number of frames on any machine. Returns at once
// when called from such a thread, and after `limitSeconds` of wall time in
// any case, so a thread that waits on the caller cannot hang the program
// (said on the standard error: from there on the run is not repeatable).
// In virtual time a thread resumed by the main thread starts only here (or
// when it is joined): its work and the main thread's never run side by
// side, so a scripted run logs the same lines in the same order each time.
void OSHostWaitForResumedThreads(double limitSeconds);
