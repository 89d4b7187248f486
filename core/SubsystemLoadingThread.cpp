#include "core/SubsystemLoadingThread.h"

#include "core/LogSystem.h"
#include "core/SubsystemBaseParent.h"
#include "core/ThreadSystem.h"

#include <utility>

namespace
{
bool IsStopRequested()
{
    return theThreadSystem.DoesExist() && theThreadSystem->IsStopRequested();
}
}

SubsystemLoadingThread::SubsystemLoadingThread(std::vector<SubsystemBaseParent*> subsystems)
    : m_subsystems(std::move(subsystems))
{
}

void SubsystemLoadingThread::Run()
{
    for (SubsystemBaseParent* subsystem : m_subsystems) {
        if (IsStopRequested())
            return;
        subsystem->PreThreadedLoadAfterStartup();
    }

    theLog->Printf("Starting threaded startup loading for all subsystems...\n");
    for (SubsystemBaseParent* subsystem : m_subsystems) {
        if (IsStopRequested())
            return;
        theLog->Printf("Starting threaded startup loading for subsystem \"%s\"...\n",
                       subsystem->GetSubsystemName().c_str());
        subsystem->ThreadedLoadAfterStartup();
    }
    theLog->Printf("Completed threaded startup loading for all subsystems.\n");

    for (SubsystemBaseParent* subsystem : m_subsystems) {
        if (IsStopRequested())
            return;
        subsystem->PostThreadedLoadAfterStartup();
    }
}
