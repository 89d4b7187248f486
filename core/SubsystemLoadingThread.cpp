#include "core/SubsystemLoadingThread.h"

#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "core/SubsystemBaseParent.h"
#include "core/ThreadSystem.h"

#include <cstdio>
#include <new>
#include <utility>

namespace
{
bool IsStopRequested()
{
    return theThreadSystem.DoesExist() && theThreadSystem->IsStopRequested();
}

// The data read here comes from the disc and the game cannot go on without
// it: a file that could not be read ends the program with the engine's
// report, which names the file and line, instead of an uncaught exception.
// Memory that ran out on the way is the game's data as a whole: the report
// says which file was read then and which files took the most.
template <class Step>
void RunStep(SubsystemBaseParent* subsystem, Step step)
{
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    char what[1536];
    try {
        step();
        return;
    } catch (const QuilException& exception) {
        if (DataFileMemory::GetRunOutsOnThisThread() == runOutsBefore)
            QUIL_FAIL("SubsystemLoadingThread", "The subsystem \"%s\" could not load its data:\n%s",
                      subsystem->GetSubsystemName().c_str(), exception.what());
        std::snprintf(what, sizeof what, "The subsystem \"%s\" could not load its data:\n%s",
                      subsystem->GetSubsystemName().c_str(), exception.what());
    } catch (const std::bad_alloc&) {
        std::snprintf(what, sizeof what, "The subsystem \"%s\" could not load its data:",
                      subsystem->GetSubsystemName().c_str());
    }
    DataFileMemory::EndTheGame(__LINE__, "SubsystemLoadingThread", what);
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
        RunStep(subsystem, [subsystem] { subsystem->PreThreadedLoadAfterStartup(); });
    }

    theLog->Printf("Starting threaded startup loading for all subsystems...\n");
    for (SubsystemBaseParent* subsystem : m_subsystems) {
        if (IsStopRequested())
            return;
        theLog->Printf("Starting threaded startup loading for subsystem \"%s\"...\n",
                       subsystem->GetSubsystemName().c_str());
        RunStep(subsystem, [subsystem] { subsystem->ThreadedLoadAfterStartup(); });
    }
    theLog->Printf("Completed threaded startup loading for all subsystems.\n");

    for (SubsystemBaseParent* subsystem : m_subsystems) {
        if (IsStopRequested())
            return;
        RunStep(subsystem, [subsystem] { subsystem->PostThreadedLoadAfterStartup(); });
    }
}
