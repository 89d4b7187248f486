#pragma once
#include <functional>
#include <memory>
#include <string>

class Thread;
class ThreadRunnable;

// The platform's thread services, owned by the thread system.
class ThreadImplementation
{
public:
    virtual ~ThreadImplementation() = default;

    // A thread, made but not started, at Normal priority, that runs the job
    // and then the completion function (which may be empty).
    virtual Thread* CreateThread(ThreadRunnable* runnable, std::function<void()> completion,
                                 const std::string& name) const = 0;
    virtual Thread* CreateThread(std::unique_ptr<ThreadRunnable> runnable, std::function<void()> completion,
                                 const std::string& name) const = 0;
    virtual bool IsMainThread() const = 0;
    virtual void Sleep(unsigned int milliseconds) const = 0;
};
