#pragma once
#include "game/results/EventStat.h"

#include <string>

// Becomes true on its first event and then, when it has an event to fire,
// fires it once with "Name"; later events change nothing until a Reset or a
// read of 0.
class EventStatBool : public EventStat
{
public:
    EventStatBool(const std::string& eventName, const std::string& eventToFire, const std::string& nameToSend)
        : EventStat(eventName), m_eventToFire(eventToFire), m_nameToSend(nameToSend)
    {
    }

    unsigned int GetValue() const override { return m_value ? 1 : 0; }
    void Reset() override { m_value = false; }
    void Read(QuilFileBinary& file) override;

private:
    EventSlot RegisterForEvent() override { return EventSlot(this, &EventStatBool::OnEvent); }
    void OnEvent(const NamedParams& params);

    bool m_value = false;
    std::string m_eventToFire;
    std::string m_nameToSend;
};
