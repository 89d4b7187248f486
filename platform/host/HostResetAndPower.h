#pragma once
// The console's reset and power buttons, and the ways the program ends, on
// the host:
// - SIGINT and SIGTERM, and closing the window, press the power button. The
//   signal handler only stores a flag; the press reaches the power callback
//   on the main thread, when the main loop delivers pending presses between
//   two frames. A second signal of the same kind ends the program at once,
//   should the first one go unheard. While the main loop is not running
//   (start-up, or a frame that reads for long) no frame delivers the press:
//   a signal not taken within POWER_SIGNAL_GRACE ends the program then, as a
//   power-off (nothing is saved on that path anyway).
// - The reset key (HostSDLInput) presses the reset button at once.
// - A restart runs the program again with the arguments it was started with
//   and its environment, with QUIL_RESTARTED=1 added, so that what the run
//   writes can carry on the files of the run before (IsRestarted), and into
//   which the restart handover (when set) first puts what the new run
//   carries on with; a power-off or a return to the system menu ends the
//   process with status
//   0. Each flushes the standard streams first (the log file is flushed
//   after every text) and none runs the static destructors: the engine has
//   not shut down, its threads may still be running and need what those
//   destructors would free. For the same reason the sanitizers' leak check
//   is not run on these paths; "Quit" shuts down fully and is checked.
// Tests replace the ending with a hook that records it.
// The callbacks are set and called on the main thread only.
#include <csignal>
#include <functional>
#include <string>
#include <vector>

class HostResetAndPower
{
public:
    using ButtonCallback = void (*)();

    enum class Ending
    {
        RESTART,
        POWER_OFF,
        RETURN_TO_MENU,
    };
    // Called instead of ending the process; when it returns, so does End.
    using EndingHook = std::function<void(Ending)>;
    // Called on a restart, just before the program runs again.
    using RestartHandover = std::function<void()>;

    static HostResetAndPower& Get();

    // Kept by main for a restart.
    void SetProgramArguments(int argc, const char* const* argv);
    const std::vector<std::string>& GetProgramArguments() const { return m_programArguments; }

    // Each returns the callback it replaces.
    ButtonCallback SetResetCallback(ButtonCallback callback);
    // Installing a power callback takes SIGINT and SIGTERM over.
    ButtonCallback SetPowerCallback(ButtonCallback callback);

    void PressReset();
    void PressPower();
    // A signal stored since the last call, or the window closed since the
    // last call, presses the power button once.
    void DeliverPendingPresses();

    void End(Ending ending);
    // Whether this program was started by a restart.
    static bool IsRestarted();
    void SetEndingHook(EndingHook hook) { m_endingHook = std::move(hook); }
    void SetRestartHandover(RestartHandover handover) { m_restartHandover = std::move(handover); }

private:
    HostResetAndPower() = default;

    static constexpr int POWER_SIGNAL_GRACE_MILLISECONDS = 50;
    static constexpr const char* RESTARTED_VARIABLE = "QUIL_RESTARTED";

    static void InstallSignalHandlers();
    static void OnPowerSignal(int signalNumber);
    // The thread that ends the program when a signal goes undelivered.
    static void WatchPowerSignals();
    [[noreturn]] void Restart();

    static inline volatile std::sig_atomic_t s_isPowerSignalled = 0;

    std::vector<std::string> m_programArguments;
    ButtonCallback m_resetCallback = nullptr;
    ButtonCallback m_powerCallback = nullptr;
    bool m_isWindowCloseDelivered = false;
    EndingHook m_endingHook;
    RestartHandover m_restartHandover;
};
