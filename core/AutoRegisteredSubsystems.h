#pragma once
#include <vector>

class SubsystemBaseParent;

// The holders that register themselves for a direct request, collected during
// static initialisation and handed to the manager once.
class AutoRegisteredSubsystems
{
public:
    static void Register(SubsystemBaseParent& holder);
    static std::vector<SubsystemBaseParent*> RegistrationDoneGetRegisteredSubsystems();

private:
    // Made on first use, so registration works in any static-initialiser order.
    static std::vector<SubsystemBaseParent*>* s_registeredSubsystems;
    static bool s_isRegistrationDone;
};
