#pragma once
// The console's time base on the host: a signed 64-bit tick count at the
// console's timer rate (a quarter of its bus clock), from an origin of its
// own; only differences of two readings mean anything. Safe on any thread.
//
// Two modes:
// - Real time (the default): the count follows a monotonic clock.
// - Virtual time, for tests and replays: the count stands still except at
//   each video retrace, where it moves by exactly one video frame (the
//   video mode's retrace period, rounded to a whole tick). Every frame then
//   has the same step, whatever the speed of the machine, so a run repeats
//   exactly.
//
// Virtual time is chosen by the environment variable QUIL_VIRTUAL_TIME=1
// ("0" or nothing is real time; any other value is reported and ignored),
// read at the first reading of the time base, or by
// SetVirtualTime. Choose before the time system starts: switching later makes
// one odd step, which the application clock's bounds absorb.
#include <cstdint>

class HostTimeBase
{
public:
    static constexpr int64_t BUS_CLOCK_HZ = 243000000;
    static constexpr int64_t TICKS_PER_SECOND = BUS_CLOCK_HZ / 4;

    static int64_t GetTicks();

    static bool IsVirtualTime();
    // The seed of the random source: the calendar clock, or a fixed value
    // in virtual time so that a scripted run deals the same balls (1, or
    // the decimal number in QUIL_RANDOM_SEED, so a measure can be taken
    // over several deals; any other value is reported and ignored).
    static unsigned int GetRandomSeed();
    static void SetVirtualTime(bool on);
    // The video mode's retrace period (1001/60000 s until a mode says
    // otherwise): the step of virtual time at each retrace.
    static void SetVideoFramePeriod(double seconds);
    static int64_t GetVirtualFrameTicks();
    // Called by the retrace wait: moves virtual time by one video frame.
    static void OnRetrace();
    // Moves virtual time by an exact amount (tests that need other steps).
    static void AdvanceVirtualTicks(int64_t ticks);
};
