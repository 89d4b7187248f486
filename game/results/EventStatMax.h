#pragma once
#include "game/results/EventStatValue.h"

#include <string>

// Keeps the largest unsigned int parameter seen; without it (or with another
// type) the value stays.
class EventStatMax : public EventStatValue
{
public:
    EventStatMax(const std::string& eventName, const std::string& paramName)
        : EventStatValue(eventName), m_paramName(paramName)
    {
    }

private:
    void OnEvent(const NamedParams& params) override;

    std::string m_paramName;
};
