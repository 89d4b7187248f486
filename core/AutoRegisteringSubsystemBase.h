#pragma once
#include "core/AutoRegisteredSubsystems.h"
#include "core/SubsystemBase.h"

// A holder that hands itself to the manager's static registry, so that the
// manager requests it directly at start-up.
template <class T>
class AutoRegisteringSubsystemBase : public SubsystemBase<T>
{
public:
    AutoRegisteringSubsystemBase(const std::string& name, UpdateQueuePosition position)
        : SubsystemBase<T>(name, position)
    {
        AutoRegisteredSubsystems::Register(*this);
    }
};
