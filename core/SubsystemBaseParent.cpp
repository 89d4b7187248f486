/*
 * Takes a subsystem through its life, from request and creation to shutdown and destruction, with
 * the checks that hold for every type; the virtual Do functions carry out the typed work. Request
 * walks the requirement lists and hands holders to the manager with prerequisites first, using two
 * flags to stop repeats. Another flag, guarded by a mutex once one exists, tells when the threaded
 * load is finished. Create must come before Startup, and Startup before the threaded load.
 */
#include "core/SubsystemBaseParent.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "core/Mutex.h"
#include "core/QuilException.h"
#include "core/SubsystemManager.h"

#include <algorithm>

SubsystemBaseParent::SubsystemBaseParent(const std::string& name, UpdateQueuePosition position)
    : m_updateQueuePosition(position), m_name(name)
{
}

// Neither the implementation nor the loading mutex is freed here: Destroy and
// Shutdown do that, and a run that never shut down leaves them be.
SubsystemBaseParent::~SubsystemBaseParent() = default;

bool SubsystemBaseParent::IsReady() const
{
    // The order matters: DoIsReady reads the implementation, which is null before creation.
    return DoesExist() && DoIsReady();
}

void SubsystemBaseParent::AddStartupRequirement(SubsystemBaseParent& holder)
{
    m_startupRequirements.push_back(&holder);
}

void SubsystemBaseParent::AddOptionalStartupRequirement(SubsystemBaseParent& holder)
{
    m_optionalStartupRequirements.push_back(&holder);
}

void SubsystemBaseParent::AddUseRequirement(SubsystemBaseParent& holder)
{
    m_useRequirements.push_back(&holder);
}

void SubsystemBaseParent::Create()
{
    if (DoesExist())
        return;
    DoCreate();
    QUIL_ASSERT(DoesExist(), "SubsystemBaseParent", "Subsystem '%s' failed to DoCreate", m_name.c_str());
    SetImplementationName(m_name);
}

void SubsystemBaseParent::PreStartup()
{
    DoPreStartup();
}

void SubsystemBaseParent::Startup()
{
    if (!DoesExist())
        QUIL_FAIL("SubsystemBaseParent", "Subsystem '%s' startup called when it did not exist", m_name.c_str());
    if (IsReady())
        return;
    theLog->Printf("Starting up subsystem '%s'\n", m_name.c_str());
    DoStartup();
    // Marked ready only after DoStartup returns: if that throws, IsReady stays false.
    StartupComplete();
}

void SubsystemBaseParent::PostStartup()
{
    DoPostStartup();
}

void SubsystemBaseParent::CreateMutexforThreadedLoading()
{
    // Replacing the mutex is itself unguarded, so this must happen before another thread uses the
    // done flag.
    delete m_loadingMutex;
    m_loadingMutex = new Mutex;
}

void SubsystemBaseParent::PreThreadedLoadAfterStartup()
{
    DoPreThreadedLoadAfterStartup();
}

void SubsystemBaseParent::ThreadedLoadAfterStartup()
{
    QUIL_ASSERT(DoesExist(), "SubsystemBaseParent", "Subsystem '%s' Preload called when it did not exist", m_name.c_str());
    QUIL_ASSERT(IsReady(), "SubsystemBaseParent", "Subsystem '%s' Preload called before it was ready", m_name.c_str());
    DoThreadedLoadAfterStartup();
}

void SubsystemBaseParent::PostThreadedLoadAfterStartup()
{
    DoPostThreadedLoadAfterStartup();
    // Set last, so that a thread that sees true knows the final step is over as well.
    SetDoneWithThreadedLoad(true);
}

bool SubsystemBaseParent::IsDoneWithThreadedLoad() const
{
    if (!m_loadingMutex)
        return m_isDoneWithThreadedLoad;
    MutexLock lock(*m_loadingMutex);
    return m_isDoneWithThreadedLoad;
}

void SubsystemBaseParent::SetDoneWithThreadedLoad(bool done)
{
    if (!m_loadingMutex) {
        m_isDoneWithThreadedLoad = done;
        return;
    }
    MutexLock lock(*m_loadingMutex);
    m_isDoneWithThreadedLoad = done;
}

void SubsystemBaseParent::Update()
{
    DoUpdate();
}

void SubsystemBaseParent::PrepareForShutdown()
{
    DoPrepareForShutdown();
}

void SubsystemBaseParent::Shutdown()
{
    theLog->Printf("Shutting down subsystem '%s'\n", m_name.c_str());
    DoShutdown();
    // From here the done flag is read and written without a lock, so no other thread may still be
    // using it.
    delete m_loadingMutex;
    m_loadingMutex = nullptr;
}

void SubsystemBaseParent::Destroy()
{
    DoDestroy();
    theSubsystemManager.RemoveSystem(this);
    // Lets a later Request queue this holder again.
    m_isRequested = false;
}

void SubsystemBaseParent::Request()
{
    if (m_isRequested)
        return;
    try {
        // This must come first: EnqueuePrerequisites has no guard of its own and would recurse
        // without end on a cycle. The exception's message is the name of the holder that found
        // itself.
        CheckRequiredStartupSystemList();
    } catch (const QuilException& e) {
        QUIL_FAIL("SubsystemBaseParent", "Subsystem '%s' detected that it is part of a cyclical dependency chain!",
                  e.GetMessage().c_str());
    }
    // If A needs B at start-up and B needs C, this loop queues C, the next one B, and then A
    // follows.
    for (SubsystemBaseParent* requirement : m_startupRequirements)
        requirement->EnqueuePrerequisites();
    for (SubsystemBaseParent* requirement : m_startupRequirements)
        requirement->EnqueueSelf();
    EnqueueSelf();
    for (SubsystemBaseParent* requirement : m_startupRequirements)
        requirement->EnqueueCorequisites();
    // These come after this holder is marked requested, so two systems that use each other do not
    // recurse forever.
    for (SubsystemBaseParent* requirement : m_useRequirements)
        requirement->Request();
}

void SubsystemBaseParent::EnqueuePrerequisites()
{
    for (SubsystemBaseParent* requirement : m_startupRequirements)
        requirement->EnqueuePrerequisites();
    for (SubsystemBaseParent* requirement : m_startupRequirements)
        requirement->EnqueueSelf();
}

void SubsystemBaseParent::EnqueueSelf()
{
    if (m_isRequested)
        return;
    theSubsystemManager.EnqueueSubsystemForCreation(this);
    m_isRequested = true;
}

void SubsystemBaseParent::EnqueueCorequisites()
{
    for (SubsystemBaseParent* requirement : m_startupRequirements)
        requirement->EnqueueCorequisites();
    for (SubsystemBaseParent* requirement : m_useRequirements)
        requirement->Request();
}

std::vector<SubsystemBaseParent*> SubsystemBaseParent::CheckRequiredStartupSystemList()
{
    // A holder met again reports just itself. If it is still being walked further up, that entry
    // travels back to it and reveals the cycle; if two branches merely share it, no holder above
    // finds itself.
    if (m_isCycleChecked)
        return {this};
    m_isCycleChecked = true;

    std::vector<SubsystemBaseParent*> reached;
    for (SubsystemBaseParent* requirement : m_startupRequirements) {
        std::vector<SubsystemBaseParent*> theirs = requirement->CheckRequiredStartupSystemList();
        reached.insert(reached.end(), theirs.begin(), theirs.end());
    }
    // With A needing B and B needing A, the inner visit to A returns A, B passes on A and B, and A
    // finds itself here.
    if (std::find(reached.begin(), reached.end(), this) != reached.end())
        throw QuilException(m_name, "Exception");
    reached.push_back(this);
    return reached;
}

void SubsystemBaseParent::AddRequestedOptionalStartupSubsystemsToPrerequisiteList(
    const std::set<SubsystemBaseParent*>& requested)
{
    // Iterate over a copy: the optional list stays as it is, but appending to
    // the startup list must not disturb the walk.
    const std::vector<SubsystemBaseParent*> optional = m_optionalStartupRequirements;
    for (SubsystemBaseParent* holder : optional)
        AddToStartupRequirementsIfOptional(holder, requested);
}

void SubsystemBaseParent::AddToStartupRequirementsIfOptional(SubsystemBaseParent* holder,
                                                             const std::set<SubsystemBaseParent*>& requested)
{
    // A requested optional system becomes a full start-up requirement, so it takes part in the
    // ordering and in the cycle check.
    if (requested.count(holder))
        m_startupRequirements.push_back(holder);
}

void SubsystemBaseParent::ResetCreationData()
{
    // The requirement lists stay as they are, including optional entries already promoted.
    m_isRequested = false;
    m_isCycleChecked = false;
}
