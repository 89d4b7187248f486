#include "platform/host/HostRetracePacer.h"

#include "platform/host/HostTimeBase.h"
#include "platform/host/OSThread.h"

#include <thread>

void HostRetracePacer::SetPeriod(double seconds)
{
    m_period = std::chrono::duration<double>(seconds);
    m_started = false;
}

void HostRetracePacer::WaitForNextRetrace()
{
    if (HostTimeBase::IsVirtualTime()) {
        // Loading on other threads ends within the frame it began in, so a
        // scripted run sees the same frames on a fast or a busy machine.
        OSHostWaitForResumedThreads(VIRTUAL_WAIT_LIMIT_SECONDS);
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(m_period);
    const Clock::time_point now = Clock::now();
    if (!m_started) {
        m_nextRetrace = now + period;
        m_started = true;
    } else if (m_nextRetrace <= now) {
        const auto missed = static_cast<long long>((now - m_nextRetrace) / period) + 1;
        m_nextRetrace += period * missed;
    }
    std::this_thread::sleep_until(m_nextRetrace);
    m_nextRetrace += period;
}
