#pragma once
#include <chrono>
#include <cstdio>
#include <ctime>

// Writes what each frame cost, for measuring the game against its frame
// budget in a headless run. Chosen by the environment:
//     QUIL_FRAME_TIMES=<file>
// One line per retrace: the retrace number, then, in milliseconds, the wall
// time and the main thread's processor time from the end of the last
// retrace to this one (the frame's update and drawing), the wall time the
// retrace then waited (in virtual time: for the threads the frame started,
// such as a level's loading), and the processor time of all the program's
// threads over the frame and its wait. The first line counts from the
// program's start, so that it holds the start-up before the first frame. A
// file that cannot be opened is reported on the standard error stream and
// nothing is written.
class HostFrameTimer
{
public:
    HostFrameTimer();
    ~HostFrameTimer();
    HostFrameTimer(const HostFrameTimer&) = delete;
    HostFrameTimer& operator=(const HostFrameTimer&) = delete;

    void OnFrameDrawn(unsigned int retrace);
    void OnRetraceDone();

private:
    using Clock = std::chrono::steady_clock;
    static double CpuMilliseconds(clockid_t clock);

    std::FILE* m_file = nullptr;
    unsigned int m_retrace = 0;
    Clock::time_point m_frameStart;
    Clock::time_point m_drawn;
    double m_frameStartCpu = 0.0;
    double m_drawnCpu = 0.0;
    double m_frameStartProcessCpu = 0.0;
};
