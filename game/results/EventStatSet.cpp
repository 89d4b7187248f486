/*
 * Overwrites the value on each event, whether larger or smaller than before.
 */
#include "game/results/EventStatSet.h"

#include "core/NamedParams.h"

void EventStatSet::OnEvent(const NamedParams& params)
{
    unsigned int value = 0;
    params.GetParam(m_paramName, &value);
    m_value = value;
}
