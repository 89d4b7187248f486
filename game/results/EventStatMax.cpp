/*
 * Raises the stored value to the event's parameter when that is larger: 7, then 5, leaves 7.
 */
#include "game/results/EventStatMax.h"

#include "core/NamedParams.h"

#include <algorithm>

void EventStatMax::OnEvent(const NamedParams& params)
{
    unsigned int candidate = 0;
    if (params.GetParam(m_paramName, &candidate) == NamedParams::PARAM_FOUND)
        m_value = std::max(m_value, candidate);
}
