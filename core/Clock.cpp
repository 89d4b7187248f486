#include "core/Clock.h"

#include "core/AssertionFailure.h"
#include "core/Mutex.h"

#include <algorithm>

namespace
{
// One lock for every tree: a clock can move between trees, and advancing one
// tree while another thread re-parents into it must not interleave. Made on
// first use and never destroyed, so clocks built or destroyed by static
// initialisers and finalisers find it there.
Mutex& ClockTreeMutex()
{
    static Mutex* mutex = new Mutex;
    return *mutex;
}
}

Clock::Clock(Clock* parent)
{
    if (parent) {
        MutexLock lock(ClockTreeMutex());
        SetParentClockLocked(parent);
    }
}

Clock::~Clock()
{
    MutexLock lock(ClockTreeMutex());
    // Each child removes itself from m_childClocks as it moves, so walk a copy.
    const std::vector<Clock*> children = m_childClocks;
    for (Clock* child : children)
        child->SetParentClockLocked(m_parentClock);
    if (m_parentClock) {
        m_parentClock->RemoveChildClock(this);
        m_parentClock = nullptr;
    }
}

void Clock::AdvanceTime(double deltaSeconds)
{
    MutexLock lock(ClockTreeMutex());
    AdvanceSubtree(deltaSeconds);
}

void Clock::AdvanceSubtree(double deltaSeconds)
{
    double step = 0.0;
    if (!IsPaused()) {
        // Both tests are strict, so a step equal to a bound is kept; a step
        // that is not a number fails both and passes unchanged.
        const double scaled = deltaSeconds * GetTimescale();
        const double maximum = m_maximumDeltaSeconds.load(std::memory_order_relaxed);
        const double minimum = m_minimumDeltaSeconds.load(std::memory_order_relaxed);
        if (scaled > maximum)
            step = maximum;
        else if (scaled < minimum)
            step = minimum;
        else
            step = scaled;
    }
    m_lastDeltaSeconds.store(step, std::memory_order_relaxed);
    m_currentTimeSeconds.store(GetCurrentTimeSeconds() + step, std::memory_order_relaxed);
    for (Clock* child : m_childClocks)
        child->AdvanceSubtree(step);
}

void Clock::SetParentClock(Clock* parent)
{
    MutexLock lock(ClockTreeMutex());
    SetParentClockLocked(parent);
}

void Clock::SetParentClockLocked(Clock* parent)
{
    if (m_parentClock) {
        m_parentClock->RemoveChildClock(this);
        m_parentClock = nullptr;
    }
    m_parentClock = parent;
    if (parent)
        parent->AddChildClock(this);
}

void Clock::AddChildClock(Clock* child)
{
    if (std::find(m_childClocks.begin(), m_childClocks.end(), child) != m_childClocks.end())
        QUIL_FAIL("Clock", "Internal engine error: called AddChildClock with a clock that already belongs to this one!");
    m_childClocks.push_back(child);
    child->m_parentClock = this;
}

void Clock::RemoveChildClock(Clock* child)
{
    const auto found = std::find(m_childClocks.begin(), m_childClocks.end(), child);
    if (found == m_childClocks.end())
        QUIL_FAIL("Clock", "Internal engine error: called RemoveChildClock with a clock that doesn't belong to this one!");
    m_childClocks.erase(found);
}

Clock* Clock::GetParentClock() const
{
    MutexLock lock(ClockTreeMutex());
    return m_parentClock;
}

std::vector<Clock*> Clock::GetChildClocks() const
{
    MutexLock lock(ClockTreeMutex());
    return m_childClocks;
}
