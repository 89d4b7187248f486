#pragma once

// Measures a stretch of real time from the time system; does nothing while
// the time system is not ready. Subclasses report the start and the stop.
class DebugIntervalTimer
{
public:
    virtual ~DebugIntervalTimer() = default;
    virtual void ReportStart() {}
    virtual void ReportStop() {}

    void Start();
    void Stop();

protected:
    bool m_isStarted = false;
    double m_startTime = 0.0;
    double m_stopTime = 0.0;
};
