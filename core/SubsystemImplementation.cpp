/*
 * Loads nothing itself: the event carries the subsystem's name, which tells a handler whose data
 * is wanted.
 */
#include "core/SubsystemImplementation.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"

void SubsystemImplementation::LoadProfileData()
{
    NamedParams params;
    params.SetParam<std::string>("Name", m_name);
    theEventSystem->Fire("OnSubsystemStartupProfileRequested", &params);
}
