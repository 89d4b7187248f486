#pragma once
// Clocks form trees. Advancing a clock by a step turns that step into the
// clock's own step (pause, then time scale, then the clamp to the minimum and
// maximum step), adds it to the clock's time and advances every child by it,
// in the order the children were attached. A clock never owns another clock:
// whoever makes one deletes it, and a destroyed clock hands its children to
// its own parent.
//
// Threads: the main thread advances the program's tree while loading threads
// attach clocks to it and command files set time scales. So every change to
// the tree's shape and every advance runs under one lock shared by all
// clocks, and a clock's numbers are atomic: any thread may set a scale, a
// bound or the pause flag, or read a time, at any moment.
#include <atomic>
#include <vector>

class Clock
{
public:
    explicit Clock(Clock* parent);
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    void AdvanceTime(double deltaSeconds);
    // Moves this clock to the end of the new parent's children; null makes it a root.
    void SetParentClock(Clock* parent);

    double GetCurrentTimeSeconds() const { return m_currentTimeSeconds.load(std::memory_order_relaxed); }
    double GetLastDeltaSeconds() const { return m_lastDeltaSeconds.load(std::memory_order_relaxed); }
    double GetTimescale() const { return m_timescale.load(std::memory_order_relaxed); }
    void SetTimescale(double timescale) { m_timescale.store(timescale, std::memory_order_relaxed); }
    bool IsPaused() const { return m_paused.load(std::memory_order_relaxed); }
    void SetPaused(bool paused) { m_paused.store(paused, std::memory_order_relaxed); }
    void SetMinimumDeltaSeconds(double seconds) { m_minimumDeltaSeconds.store(seconds, std::memory_order_relaxed); }
    void SetMaximumDeltaSeconds(double seconds) { m_maximumDeltaSeconds.store(seconds, std::memory_order_relaxed); }

    Clock* GetParentClock() const;
    // A copy: the live list may change on another thread.
    std::vector<Clock*> GetChildClocks() const;

    // The default bounds: the largest finite single-precision value, so an
    // unbounded clock passes every real step, negative ones included.
    static constexpr double DEFAULT_MAXIMUM_DELTA_SECONDS = 3.4028234663852886e38;

private:
    void AddChildClock(Clock* child);
    void RemoveChildClock(Clock* child);
    void SetParentClockLocked(Clock* parent);
    void AdvanceSubtree(double deltaSeconds);

    std::atomic<double> m_currentTimeSeconds{0.0};
    std::atomic<double> m_lastDeltaSeconds{0.0};
    std::atomic<double> m_minimumDeltaSeconds{-DEFAULT_MAXIMUM_DELTA_SECONDS};
    std::atomic<double> m_maximumDeltaSeconds{DEFAULT_MAXIMUM_DELTA_SECONDS};
    std::atomic<double> m_timescale{1.0};
    std::atomic<bool> m_paused{false};
    Clock* m_parentClock = nullptr;
    std::vector<Clock*> m_childClocks;
};
