#pragma once
#include "game/results/EventStatWrapper.h"

#include <functional>
#include <string>

// On its event, fires the unlock event (without a bag) whenever the
// comparator holds for (watched value, requirement): on every such event, not
// only the first; the Bool stat on the unlock event makes one announcement.
class EventStatAchievement : public EventStatWrapper
{
public:
    using Comparator = std::function<bool(unsigned int, unsigned int)>;

    EventStatAchievement(std::unique_ptr<EventStat> watchedStat, const std::string& eventName, unsigned int requirement,
                         const std::string& unlockEvent, const Comparator& comparator)
        : EventStatWrapper(std::move(watchedStat), eventName), m_requirement(requirement), m_unlockEvent(unlockEvent),
          m_comparator(comparator)
    {
    }

private:
    void OnEvent(const NamedParams& params) override;

    unsigned int m_requirement;
    std::string m_unlockEvent;
    Comparator m_comparator;
};
