#pragma once
#include "core/Thread.h"
#include "platform/host/OSThread.h"

// The console's thread over an OS thread record. The OS priorities run from
// 0 (most urgent) to 31; Normal is 16, the main thread's own.
class WiiThread : public Thread
{
public:
    // The console gives each worker a 32 KiB stack inside the thread object.
    // That overflows on a PC (image and sound decoding run on loading threads),
    // so the host raises every stack to its own minimum; the value is passed
    // on as the request.
    static constexpr unsigned long STACK_SIZE = 32768;

    WiiThread(ThreadRunnable* runnable, const std::string& name);
    WiiThread(std::unique_ptr<ThreadRunnable> runnable, const std::string& name);
    ~WiiThread() override;

    void DoSetPriority(Priority priority) override;
    bool DoStart() override;
    void DoTerminate() override;
    bool DoWaitForTermination() override;

private:
    OSThread m_thread;
};
