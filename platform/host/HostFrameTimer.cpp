/*
 * Measures each retrace from two calls made in order: OnFrameDrawn marks the end of the drawing,
 * then OnRetraceDone writes the line and starts the next frame's marks. Without an open file both
 * return at once.
 */
#include "platform/host/HostFrameTimer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// Set as the program's statics are made, before main: the nearest the
// program can see to its own start.
const std::chrono::steady_clock::time_point s_programStart = std::chrono::steady_clock::now();
}

// The processor-time marks keep their 0.0, since those clocks count from the start of the thread
// and the process.
HostFrameTimer::HostFrameTimer() : m_frameStart(s_programStart)
{
    const char* path = std::getenv("QUIL_FRAME_TIMES");
    if (!path || !*path)
        return;
    m_file = std::fopen(path, "w");
    if (!m_file)
        std::fprintf(stderr, "Host settings: QUIL_FRAME_TIMES=\"%s\" cannot be written (%s); no frame times.\n", path,
                     std::strerror(errno));
    else
        std::fprintf(m_file, "# retrace wall_ms cpu_ms wait_ms process_cpu_ms\n");
}

HostFrameTimer::~HostFrameTimer()
{
    if (m_file)
        std::fclose(m_file);
}

double HostFrameTimer::CpuMilliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void HostFrameTimer::OnFrameDrawn(unsigned int retrace)
{
    if (!m_file)
        return;
    m_retrace = retrace;
    m_drawn = Clock::now();
    m_drawnCpu = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
}

void HostFrameTimer::OnRetraceDone()
{
    if (!m_file)
        return;
    const Clock::time_point now = Clock::now();
    const double processCpu = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto milliseconds = [](Clock::duration span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    // A frame begun at 100 ms, drawn at 112 and done at 116 gives a wall time of 12.000 and a wait
    // of 4.000.
    std::fprintf(m_file, "%u %.3f %.3f %.3f %.3f\n", m_retrace, milliseconds(m_drawn - m_frameStart),
                 m_drawnCpu - m_frameStartCpu, milliseconds(now - m_drawn), processCpu - m_frameStartProcessCpu);
    m_frameStart = now;
    // Read again after the line is written, so its processor cost is charged to no frame.
    m_frameStartCpu = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    m_frameStartProcessCpu = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}
