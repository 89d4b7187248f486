/*
 * Folds a signed event amount into the unsigned total: -1 adds 4294967295.
 */
#include "game/results/EventStatAdd.h"

#include "core/NamedParams.h"

void EventStatAdd::OnEvent(const NamedParams& params)
{
    int amount = 0;
    params.GetParam(m_paramName, &amount);
    m_value += static_cast<unsigned int>(amount);
}
