#include "core/SubsystemLoadingThread.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "core/SubsystemBaseParent.h"
#include "core/ThreadSystem.h"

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
template <class Step>
void RunStep(SubsystemBaseParent* subsystem, Step step)
{
    try {
        step();
    } catch (const QuilException& exception) {
        QUIL_FAIL("SubsystemLoadingThread", "The subsystem \"%s\" could not load its data:\n%s",
                  subsystem->GetSubsystemName().c_str(), exception.what());
    } catch (const std::bad_alloc&) {
        // The readers of files name the file too big for the game; memory
        // that ran out elsewhere is the data's as a whole.
        QUIL_FAIL("SubsystemLoadingThread", "The subsystem \"%s\" could not load its data: it is too big for the "
                  "game: there is not enough memory for it.", subsystem->GetSubsystemName().c_str());
    }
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
