#pragma once
#include "game/results/EventStatWrapper.h"

// Clears its inner stat on its event, after the other stats of the event
// have counted.
class EventStatReset : public EventStatWrapper
{
public:
    EventStatReset(std::unique_ptr<EventStat> target, const std::string& eventName)
        : EventStatWrapper(std::move(target), eventName)
    {
    }

private:
    void OnEvent(const NamedParams&) override { GetInner().Reset(); }
};
