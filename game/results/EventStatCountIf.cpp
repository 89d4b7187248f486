/*
 * Cuts the received text at its first NUL, then adds one if it matches the expected text.
 */
#include "game/results/EventStatCountIf.h"

#include "core/NamedParams.h"
#include "core/StringUtils.h"

void EventStatCountIf::OnEvent(const NamedParams& params)
{
    std::string text;
    params.GetParam(m_paramName, &text);
    if (stricmp(std::string(text.c_str()), m_expectedValue.c_str()) == 0)
        ++m_value;
}
