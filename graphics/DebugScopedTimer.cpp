/*
 * Starts timing in the constructor and stops in the destructor, so the time reported is the
 * object's own lifetime.
 */
#include "graphics/DebugScopedTimer.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"

DebugScopedTimer::DebugScopedTimer(const std::string& name, bool log, bool fireEvent, unsigned int logChannel)
    : m_name(name), m_log(log), m_fireEvent(fireEvent), m_logChannel(logChannel)
{
    Start();
}

DebugScopedTimer::~DebugScopedTimer()
{
    // Must be called here: in the base's destructor the virtual call would no longer reach this
    // class's ReportStop.
    Stop();
}

void DebugScopedTimer::ReportStop()
{
    const double seconds = m_stopTime - m_startTime;
    if (m_log)
        theLog->Printf(static_cast<unsigned long>(m_logChannel), "Timer %s ran for %.1f ms", m_name.c_str(),
                       seconds * 1000.0);
    if (m_fireEvent) {
        NamedParams params;
        params.SetParam("ActionName", m_name);
        params.SetParam("ExecutionTime", seconds);
        theEventSystem->Fire("SetDebugTiming", &params);
    }
}
