#pragma once
#include "game/results/EventStat.h"

#include <memory>
#include <string>

// A stat that owns another and acts on it after the plain stats of its event
// (group 2). It has no value of its own: it shows, resets and reads the inner
// stat, and registering or unregistering it does the same to the inner stat.
class EventStatWrapper : public EventStat
{
public:
    EventStatWrapper(std::unique_ptr<EventStat> inner, const std::string& eventName)
        : EventStat(eventName), m_inner(std::move(inner))
    {
    }

    unsigned int GetValue() const override { return m_inner->GetValue(); }
    void Reset() override { m_inner->Reset(); }
    void Read(QuilFileBinary& file) override { m_inner->Read(file); }
    int GetEventPriority() const override { return 2; }

protected:
    EventSlot RegisterForEvent() override
    {
        m_inner->Register();
        return EventSlot(this, &EventStatWrapper::OnEvent);
    }
    void OnUnregister() override { m_inner->Unregister(); }
    virtual void OnEvent(const NamedParams& params) = 0;

    EventStat& GetInner() { return *m_inner; }

private:
    std::unique_ptr<EventStat> m_inner;
};
