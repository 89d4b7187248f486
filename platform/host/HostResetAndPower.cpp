/*
 * Carries button presses to their callbacks and ends or re-runs the process. A signal sets a flag
 * and posts a semaphore; DeliverPendingPresses takes the flag on the main thread, or else the
 * watcher thread finds it still set after the grace time and calls End itself. End writes the
 * held-back log text first, then leaves the rest to the hook if there is one, and otherwise
 * flushes and restarts or exits.
 */
#include "platform/host/HostResetAndPower.h"

#include "core/LogSystem.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/OSReport.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace
{
// Posted by the signal handler (sem_post is safe there) to wake the watcher.
sem_t s_powerSignals;
}

HostResetAndPower& HostResetAndPower::Get()
{
    static HostResetAndPower resetAndPower;
    return resetAndPower;
}

void HostResetAndPower::SetProgramArguments(int argc, const char* const* argv)
{
    m_programArguments.assign(argv, argv + argc);
}

HostResetAndPower::ButtonCallback HostResetAndPower::SetResetCallback(ButtonCallback callback)
{
    const ButtonCallback previous = m_resetCallback;
    m_resetCallback = callback;
    return previous;
}

HostResetAndPower::ButtonCallback HostResetAndPower::SetPowerCallback(ButtonCallback callback)
{
    const ButtonCallback previous = m_powerCallback;
    m_powerCallback = callback;
    InstallSignalHandlers();
    return previous;
}

void HostResetAndPower::InstallSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnPowerSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on; the second signal finds the
    // default action back and ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    static std::once_flag s_watcherStarted;
    // The semaphore must be ready before the handlers below are installed, as a signal may post it
    // at once. Later calls skip this block but repeat the sigaction calls, which re-arm a handler
    // that an earlier signal reset.
    std::call_once(s_watcherStarted, [] {
        sem_init(&s_powerSignals, 0, 0);
        std::thread(WatchPowerSignals).detach();
    });
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void HostResetAndPower::OnPowerSignal(int)
{
    // Set before the post, so that the watcher cannot wake for this signal and find the flag still
    // clear.
    s_isPowerSignalled = 1;
    sem_post(&s_powerSignals);
}

void HostResetAndPower::WatchPowerSignals()
{
    for (;;) {
        // A wait broken off by a signal handler took no post, so it starts again.
        while (sem_wait(&s_powerSignals) != 0 && errno == EINTR) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POWER_SIGNAL_GRACE_MILLISECONDS));
        // A clear flag means the main thread took the press within the grace time.
        if (!s_isPowerSignalled)
            continue;
        OSReport("The power button was pressed while the program was busy; it ends now.\n");
        Get().End(Ending::POWER_OFF);
    }
}

void HostResetAndPower::PressReset()
{
    if (m_resetCallback)
        m_resetCallback();
}

void HostResetAndPower::PressPower()
{
    if (m_powerCallback)
        m_powerCallback();
}

void HostResetAndPower::DeliverPendingPresses()
{
    if (s_isPowerSignalled) {
        // Cleared before the callback runs; otherwise a callback slower than the grace time would
        // have the watcher end the program in the middle of it.
        s_isPowerSignalled = 0;
        PressPower();
    }
    if (!m_isWindowCloseDelivered && HostVideoOutput::Get().IsCloseRequested()) {
        m_isWindowCloseDelivered = true;
        PressPower();
    }
}

void HostResetAndPower::End(Ending ending)
{
    // Static objects are not destroyed on this way out, the log among them.
    theLog->WriteHeldBack();
    if (m_endingHook) {
        m_endingHook(ending);
        return;
    }
    // Neither _exit nor a successful execv writes out stdio's buffers, so all output streams are
    // flushed here.
    std::fflush(nullptr);
    if (ending == Ending::RESTART)
        Restart();
    _exit(0);
}

bool HostResetAndPower::IsRestarted()
{
    const char* restarted = std::getenv(RESTARTED_VARIABLE);
    return restarted && std::strcmp(restarted, "1") == 0;
}

void HostResetAndPower::Restart()
{
    setenv(RESTARTED_VARIABLE, "1", 1);
    if (m_restartHandover)
        m_restartHandover();
    // execv wants an array of writable strings closed by a null pointer. These point into
    // m_programArguments, which must stay unchanged until the call.
    std::vector<char*> arguments;
    for (std::string& argument : m_programArguments)
        arguments.push_back(argument.data());
    static char s_programName[] = "zarel3";
    if (arguments.empty())
        arguments.push_back(s_programName);
    arguments.push_back(nullptr);
    // The running program's own file, whatever its first argument says.
    execv("/proc/self/exe", arguments.data());
    // Reached only when execv fails, since on success it does not return.
    OSReport("Restart failed: could not run /proc/self/exe again (%s)\n", std::strerror(errno));
    _exit(1);
}
