/*
 * Completes a self-registering holder: its T is default-constructed on the heap when DoCreate
 * runs, not at registration.
 */
#pragma once
#include "core/AutoRegisteringSubsystemBase.h"

template <class T>
class AutoRegisteringSubsystem : public AutoRegisteringSubsystemBase<T>
{
public:
    AutoRegisteringSubsystem(const std::string& name, UpdateQueuePosition position)
        : AutoRegisteringSubsystemBase<T>(name, position)
    {
    }

    void DoCreate() override { this->m_implementation = new T; }
};
