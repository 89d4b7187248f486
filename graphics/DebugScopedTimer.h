#pragma once
#include "graphics/DebugIntervalTimer.h"

#include <string>

// Times its own lifetime. At the end it may log "Timer <name> ran for <ms>"
// on its channel and may fire "SetDebugTiming" with "ActionName" and
// "ExecutionTime" (seconds, double).
class DebugScopedTimer : public DebugIntervalTimer
{
public:
    DebugScopedTimer(const std::string& name, bool log, bool fireEvent, unsigned int logChannel);
    ~DebugScopedTimer() override;
    DebugScopedTimer(const DebugScopedTimer&) = delete;
    DebugScopedTimer& operator=(const DebugScopedTimer&) = delete;

    void ReportStop() override;

private:
    std::string m_name;
    bool m_log;
    bool m_fireEvent;
    unsigned int m_logChannel;
};
