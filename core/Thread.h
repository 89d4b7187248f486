#pragma once
#include "core/ThreadRunnable.h"

#include <functional>
#include <memory>
#include <string>

// A worker thread running one ThreadRunnable. Threads are made, started and
// deleted by the thread system; the platform class does the OS work.
//
// The runnable's running flag is set before the OS thread exists and cleared
// by the worker after the job and its completion function, so a short job can
// never end before it is marked running.
class Thread
{
public:
    enum Priority
    {
        Lowest = 0,
        BelowNormal = 1,
        Normal = 2,
        AboveNormal = 3,
        Highest = 4,
    };

    // Runs the job without owning it.
    Thread(ThreadRunnable* runnable, const std::string& name);
    // Takes ownership of the job.
    Thread(std::unique_ptr<ThreadRunnable> runnable, const std::string& name);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Affects the next start only.
    virtual void DoSetPriority(Priority priority) = 0;
    virtual bool DoStart() = 0;
    virtual void DoTerminate() = 0;
    virtual bool DoWaitForTermination() = 0;

    // Creates and starts the OS thread; false if it could not be created.
    bool Start();
    // The worker's body: called only from the platform's entry function.
    void Run();
    // Stops a running thread where it is: its job does not finish, its
    // completion function does not run and its running flag stays set.
    void Terminate();

    // Run on the worker thread after the job, before the running flag clears.
    void SetCompletionFunction(std::function<void()> completion) { m_completion = std::move(completion); }

    ThreadRunnable* GetRunnable() const { return m_runnable; }
    const std::string& GetName() const { return m_name; }
    int GetPlatformPriority() const { return m_platformPriority; }

protected:
    ThreadRunnable* m_runnable;
    bool m_ownsRunnable;
    std::string m_name;
    std::function<void()> m_completion;
    int m_platformPriority = -1;
};
