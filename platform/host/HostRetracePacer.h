#pragma once
#include <chrono>

// The TV's retraces as a steady grid of instants one period apart. In real
// time, waiting blocks until the next instant of the grid (a late caller
// skips the instants it missed, as a TV would). In virtual time waiting
// returns once the threads the program started have ended (see
// OSHostWaitForResumedThreads): the retrace is whenever the program asks for
// it. Which
// of the two holds is the host time base's one switch (HostTimeBase).
class HostRetracePacer
{
public:
    void SetPeriod(double seconds);
    double GetPeriod() const { return m_period.count(); }

    void WaitForNextRetrace();

private:
    // Long enough for a level's loading on a machine many times
    // over-committed (a busy test run), which must not change the frames.
    static constexpr double VIRTUAL_WAIT_LIMIT_SECONDS = 120.0;
    using Clock = std::chrono::steady_clock;

    std::chrono::duration<double> m_period{1001.0 / 60000.0};
    Clock::time_point m_nextRetrace;
    bool m_started = false;
};
