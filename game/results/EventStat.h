#pragma once
#include "core/EventConnection.h"
#include "core/EventSlot.h"

#include <memory>
#include <string>
#include <vector>

class NamedParams;
class QuilFileBinary;

// One unsigned 32-bit statistic kept up to date by one named event while it
// is registered. Plain stats update in handler group 1 and wrappers act in
// group 2, so on any one event every plain stat has counted before a wrapper
// looks. A stat never logs and never throws on bad input; deleting it ends
// its handler.
class EventStat
{
public:
    explicit EventStat(const std::string& eventName) : m_eventName(eventName) {}
    EventStat(const EventStat&) = delete;
    EventStat& operator=(const EventStat&) = delete;
    virtual ~EventStat();

    virtual unsigned int GetValue() const = 0;
    virtual void Reset() = 0;
    // 4 big-endian bytes, as the profile stores GetValue.
    virtual void Read(QuilFileBinary& file) = 0;
    virtual int GetEventPriority() const { return 1; }

    const std::string& GetEventName() const { return m_eventName; }
    // Does nothing while registered, so a stat never counts an event twice.
    void Register();
    void Unregister();
    bool IsRegistered() const { return m_connection.IsConnected(); }

protected:
    // The handler to connect; a wrapper registers its inner stat here.
    virtual EventSlot RegisterForEvent() = 0;
    virtual void OnUnregister() {}

private:
    std::string m_eventName;
    EventConnection m_connection;
};

// An ordered list of stats: a stat's index is its identity, and the profile
// stores the values in list order.
using EventStatList = std::vector<std::unique_ptr<EventStat>>;
