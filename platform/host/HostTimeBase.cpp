/*
 * Supplies a tick count that follows either a monotonic clock or a counter moved by hand, and a
 * random seed to match. The mode is settled once, by the first reading or by SetVirtualTime, and
 * each reading then branches on it. In virtual time OnRetrace adds one frame's ticks, a step set
 * by SetVideoFramePeriod. The shared state is three atomics, so readings and steps may come from
 * different threads.
 */
#include "platform/host/HostTimeBase.h"

#include "core/AssertionFailure.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
enum Mode : int
{
    MODE_UNDECIDED = -1,
    MODE_REAL = 0,
    MODE_VIRTUAL = 1,
};

std::atomic<int> g_mode{MODE_UNDECIDED};
std::atomic<int64_t> g_virtualTicks{0};
// Zero means that no period has been set; GetVirtualFrameTicks then falls back to its default.
std::atomic<int64_t> g_ticksPerFrame{0};

int64_t ToTicks(double seconds)
{
    return std::llround(seconds * static_cast<double>(HostTimeBase::TICKS_PER_SECOND));
}

int DecideMode()
{
    const char* setting = std::getenv("QUIL_VIRTUAL_TIME");
    const bool isOn = setting && std::strcmp(setting, "1") == 0;
    const bool isKnown = !setting || !*setting || isOn || std::strcmp(setting, "0") == 0;
    int expected = MODE_UNDECIDED;
    // The exchange succeeds only while the mode is undecided, so a SetVirtualTime made meanwhile
    // on another thread is not overwritten, and only the thread that settles the mode reports a
    // bad value.
    if (g_mode.compare_exchange_strong(expected, isOn ? MODE_VIRTUAL : MODE_REAL) && !isKnown)
        std::fprintf(stderr,
                     "Host settings: ignoring QUIL_VIRTUAL_TIME=\"%s\" (not a value it takes); keeping the "
                     "default\n",
                     setting);
    return g_mode.load();
}

unsigned int ReadVirtualTimeSeed()
{
    constexpr unsigned int DEFAULT_SEED = 1;
    const char* setting = std::getenv("QUIL_RANDOM_SEED");
    if (!setting || !*setting)
        return DEFAULT_SEED;
    char* end = nullptr;
    errno = 0;
    const unsigned long seed = std::strtoul(setting, &end, 10);
    // strtoul skips leading spaces and accepts a sign, so the first character must be a digit:
    // "-1" would otherwise wrap. errno catches values too large for unsigned long, and UINT_MAX
    // those too large for the seed where unsigned long is wider.
    if (*end != '\0' || errno != 0 || seed > UINT_MAX || !std::isdigit(static_cast<unsigned char>(*setting))) {
        std::fprintf(stderr,
                     "Host settings: ignoring QUIL_RANDOM_SEED=\"%s\" (not a value it takes); keeping the "
                     "default\n",
                     setting);
        return DEFAULT_SEED;
    }
    return static_cast<unsigned int>(seed);
}

int64_t RealTicks()
{
    using namespace std::chrono;
    // The first call fixes the origin, so real time starts near zero. One second later the count
    // is 1000000000 / 4000 * 243 = 60750000.
    static const steady_clock::time_point origin = steady_clock::now();
    const int64_t nanoseconds = duration_cast<std::chrono::nanoseconds>(steady_clock::now() - origin).count();
    // ticks = ns * 60.75e6 / 1e9 = ns * 243 / 4000, split so the product cannot overflow.
    return nanoseconds / 4000 * 243 + nanoseconds % 4000 * 243 / 4000;
}
}

int64_t HostTimeBase::GetTicks()
{
    return IsVirtualTime() ? g_virtualTicks.load() : RealTicks();
}

unsigned int HostTimeBase::GetRandomSeed()
{
    if (!IsVirtualTime())
        return static_cast<unsigned int>(std::time(nullptr));
    // Read once: every thread start asks again.
    static const unsigned int s_virtualTimeSeed = ReadVirtualTimeSeed();
    return s_virtualTimeSeed;
}

bool HostTimeBase::IsVirtualTime()
{
    int mode = g_mode.load();
    if (mode == MODE_UNDECIDED)
        mode = DecideMode();
    return mode == MODE_VIRTUAL;
}

void HostTimeBase::SetVirtualTime(bool on)
{
    g_mode.store(on ? MODE_VIRTUAL : MODE_REAL);
}

void HostTimeBase::SetVideoFramePeriod(double seconds)
{
    // The comparisons also reject a NaN, which would fail both.
    QUIL_ASSERT(seconds > 0.0 && seconds < 1.0, "HostTimeBase", "Video frame period %g s is out of range", seconds);
    g_ticksPerFrame.store(ToTicks(seconds));
}

int64_t HostTimeBase::GetVirtualFrameTicks()
{
    const int64_t ticks = g_ticksPerFrame.load();
    // The default is about 1013512.5 ticks before rounding; a period of 1/50 s gives 1215000.
    return ticks ? ticks : ToTicks(1001.0 / 60000.0);
}

void HostTimeBase::OnRetrace()
{
    if (IsVirtualTime())
        g_virtualTicks.fetch_add(GetVirtualFrameTicks());
}

void HostTimeBase::AdvanceVirtualTicks(int64_t ticks)
{
    // The counter moves in real time too, but GetTicks shows it only in virtual time.
    g_virtualTicks.fetch_add(ticks);
}
