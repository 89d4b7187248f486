#pragma once
#include "game/results/EventStat.h"

// The common part of the plain stats that hold a number of their own.
class EventStatValue : public EventStat
{
public:
    using EventStat::EventStat;

    unsigned int GetValue() const override { return m_value; }
    void Reset() override { m_value = 0; }
    void Read(QuilFileBinary& file) override;

protected:
    EventSlot RegisterForEvent() override { return EventSlot(this, &EventStatValue::OnEvent); }
    virtual void OnEvent(const NamedParams& params) = 0;

    unsigned int m_value = 0;
};
