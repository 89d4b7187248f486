#include "game/results/EventStatBool.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/QuilFileBinary.h"

void EventStatBool::Read(QuilFileBinary& file)
{
    m_value = file.ReadBigEndian32() != 0;
}

void EventStatBool::OnEvent(const NamedParams&)
{
    if (m_value)
        return;
    // Set first: a handler of the fired event may read this stat.
    m_value = true;
    if (!m_eventToFire.empty()) {
        NamedParams params;
        params.SetParam("Name", m_nameToSend);
        theEventSystem->Fire(m_eventToFire, &params);
    }
}
