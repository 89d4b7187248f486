#pragma once
// Subsystems: every engine and game service is reached through a global
// holder named "the" plus its name (theGame, theRenderer, ...). The holder's
// operator-> yields the implementation (null before creation and after
// destruction); IsReady() tells whether the service has started. A
// subsystem's Startup may call only subsystems it requires at start-up; heavy
// loading belongs in ThreadedLoadAfterStartup, which runs on the loading thread.
#include "core/SubsystemBase.h"

// The plain holder: DoCreate makes a T with its constructor without arguments.
template <class T>
class Subsystem : public SubsystemBase<T>
{
public:
    Subsystem(const std::string& name, UpdateQueuePosition position)
        : SubsystemBase<T>(name, position)
    {
    }

    void DoCreate() override { this->m_implementation = new T; }
};
