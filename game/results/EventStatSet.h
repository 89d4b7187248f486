#pragma once
#include "game/results/EventStatValue.h"

#include <string>

// Takes the event's unsigned int parameter; without it (or with another type)
// the value becomes 0.
class EventStatSet : public EventStatValue
{
public:
    EventStatSet(const std::string& eventName, const std::string& paramName)
        : EventStatValue(eventName), m_paramName(paramName)
    {
    }

private:
    void OnEvent(const NamedParams& params) override;

    std::string m_paramName;
};
