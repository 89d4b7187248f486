/*
 * Connects a stat's handler to its named event, and disconnects it on Unregister or when the stat
 * is deleted.
 */
#include "game/results/EventStat.h"

#include "core/EventSystem.h"

EventStat::~EventStat()
{
    m_connection.Disconnect();
}

void EventStat::Register()
{
    if (IsRegistered())
        return;
    m_connection = theEventSystem->Register(m_eventName, GetEventPriority(), RegisterForEvent());
}

void EventStat::Unregister()
{
    OnUnregister();
    m_connection.Disconnect();
}
