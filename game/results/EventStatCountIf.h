#pragma once
#include "game/results/EventStatValue.h"

#include <string>

// Counts the events whose std::string parameter equals the expected text
// without regard to ASCII case, each text ending at its first NUL. An absent
// parameter is the empty text.
class EventStatCountIf : public EventStatValue
{
public:
    EventStatCountIf(const std::string& eventName, const std::string& paramName, const std::string& expectedValue)
        : EventStatValue(eventName), m_paramName(paramName), m_expectedValue(expectedValue)
    {
    }

private:
    void OnEvent(const NamedParams& params) override;

    std::string m_paramName;
    std::string m_expectedValue;
};
