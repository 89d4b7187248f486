/*
 * Gathers holder pointers in a heap-allocated list as they register, then hands them over and
 * closes registration for good.
 */
#include "core/AutoRegisteredSubsystems.h"

#include "core/AssertionFailure.h"
#include "core/SubsystemBaseParent.h"

// Constant-initialised, so they hold their start values before any
// registering constructor runs.
std::vector<SubsystemBaseParent*>* AutoRegisteredSubsystems::s_registeredSubsystems = nullptr;
bool AutoRegisteredSubsystems::s_isRegistrationDone = false;

void AutoRegisteredSubsystems::Register(SubsystemBaseParent& holder)
{
    QUIL_ASSERT(!s_isRegistrationDone, "SubsystemManager",
                "Auto registering subsystem '%s' after registration is complete.",
                holder.GetSubsystemName().c_str());
    if (!s_registeredSubsystems)
        s_registeredSubsystems = new std::vector<SubsystemBaseParent*>;
    s_registeredSubsystems->push_back(&holder);
}

std::vector<SubsystemBaseParent*> AutoRegisteredSubsystems::RegistrationDoneGetRegisteredSubsystems()
{
    // Set before the empty case returns, so a later Register fails its assertion even if no holder
    // had registered.
    s_isRegistrationDone = true;
    if (!s_registeredSubsystems)
        return {};
    // Copies the pointers, not the holders; a second call finds null and returns an empty list.
    std::vector<SubsystemBaseParent*> registered = *s_registeredSubsystems;
    delete s_registeredSubsystems;
    s_registeredSubsystems = nullptr;
    return registered;
}
