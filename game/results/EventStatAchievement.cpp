/*
 * Tests the inner stat's current value against the requirement on each event.
 */
#include "game/results/EventStatAchievement.h"

#include "core/EventSystem.h"

void EventStatAchievement::OnEvent(const NamedParams&)
{
    if (m_comparator(GetInner().GetValue(), m_requirement))
        theEventSystem->Fire(m_unlockEvent, nullptr);
}
