/*
 * Reads the real time at Start and Stop, then calls the matching report hook; a second Start while
 * running keeps the first start time.
 */
#include "graphics/DebugIntervalTimer.h"

#include "core/TimeSystem.h"

void DebugIntervalTimer::Start()
{
    if (!theTimeSystem.IsReady() || m_isStarted)
        return;
    m_isStarted = true;
    m_startTime = theTimeSystem->GetRealTimeSeconds();
    ReportStart();
}

void DebugIntervalTimer::Stop()
{
    if (!m_isStarted || !theTimeSystem.IsReady())
        return;
    m_stopTime = theTimeSystem->GetRealTimeSeconds();
    m_isStarted = false;
    ReportStop();
}
