#pragma once
#include "game/results/EventStatValue.h"

#include <string>

// Adds the event's int parameter, wrapping modulo 2^32: a negative one lowers
// the value. Absent, or of another type, it adds nothing.
class EventStatAdd : public EventStatValue
{
public:
    EventStatAdd(const std::string& eventName, const std::string& paramName)
        : EventStatValue(eventName), m_paramName(paramName)
    {
    }

private:
    void OnEvent(const NamedParams& params) override;

    std::string m_paramName;
};
