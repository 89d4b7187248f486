#include "core/SubsystemManager.h"

#include "core/AssertionFailure.h"
#include "core/AutoRegisteredSubsystems.h"
#include "core/LogSystem.h"
#include "core/SubsystemBaseParent.h"
#include "core/SubsystemLoadingThread.h"
#include "core/ThreadSystem.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

SubsystemManager theSubsystemManager;

namespace
{
// The order among subsystems of equal position is a fixed list, not the
// creation order: the registered subsystems are updated in exactly this
// order within their positions. Subsystems not listed come after the listed
// ones of their position, in creation order.
const char* const UPDATE_ORDER[] = {
    "GameRenderWindow", "Renderer System", "Video System",
    "TheGame",
    "Font System", "The Profile System", "FileSystem", "Zarel3 Profile Data", "CommandSystem", "Texture System",
    "Animation System", "Effect System", "GameVar/Command .cfg file loader", "FmodExSoundSystem", "UI System",
    "Powerups", "Bind System", "Developer Console System", "Stats system", "SoundSystem2D", "GameVarManager",
    "TheThreadSystem",
    "Cursor System",
    "Input System",
    "Time System",
};

std::size_t UpdateRank(const SubsystemBaseParent* holder)
{
    const auto* const end = std::end(UPDATE_ORDER);
    return std::find(std::begin(UPDATE_ORDER), end, holder->GetSubsystemName()) - std::begin(UPDATE_ORDER);
}

// Higher positions first; the list above breaks ties.
bool CompareUpdateQueuePositions(SubsystemBaseParent* a, SubsystemBaseParent* b)
{
    if (a->GetUpdateQueuePosition() != b->GetUpdateQueuePosition())
        return a->GetUpdateQueuePosition() > b->GetUpdateQueuePosition();
    return UpdateRank(a) < UpdateRank(b);
}

void RemoveFirst(std::vector<SubsystemBaseParent*>& list, SubsystemBaseParent* holder)
{
    auto it = std::find(list.begin(), list.end(), holder);
    if (it != list.end())
        list.erase(it);
}
}

SubsystemManager::~SubsystemManager()
{
    AutoRegisteredSubsystems::RegistrationDoneGetRegisteredSubsystems();
}

void SubsystemManager::RequestAutoRegisteredSubsystems()
{
    RequestSubsystems(AutoRegisteredSubsystems::RegistrationDoneGetRegisteredSubsystems());
}

void SubsystemManager::RequestSubsystems(const std::vector<SubsystemBaseParent*>& holders)
{
    for (SubsystemBaseParent* holder : holders)
        holder->Request();

    // Optional requirements that were requested anyway become startup
    // requirements, and the second pass orders the queue with them.
    const std::set<SubsystemBaseParent*> requested(m_creationQueue.begin(), m_creationQueue.end());
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->AddRequestedOptionalStartupSubsystemsToPrerequisiteList(requested);
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->ResetCreationData();
    m_creationQueue.clear();

    for (SubsystemBaseParent* holder : holders)
        holder->Request();
}

void SubsystemManager::EnqueueSubsystemForCreation(SubsystemBaseParent* holder)
{
    m_creationQueue.push_back(holder);
}

void SubsystemManager::CreateSystems()
{
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->Create();
    m_updateList = m_creationQueue;
    std::stable_sort(m_updateList.begin(), m_updateList.end(), CompareUpdateQueuePositions);
}

void SubsystemManager::StartUpSystems()
{
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->PreStartup();
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->Startup();
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->PostStartup();
    theLog->Printf("Finished starting up %d requested subsystems.\n", static_cast<int>(m_creationQueue.size()));
}

void SubsystemManager::StartSystemLoadingThread()
{
    QUIL_ASSERT(theThreadSystem.IsReady(), "SubsystemManager",
                "The subsystem loading thread needs the thread system, which has not started.");
    for (SubsystemBaseParent* holder : m_creationQueue)
        holder->CreateMutexforThreadedLoading();
    theThreadSystem->StartAndManage(std::make_unique<SubsystemLoadingThread>(m_creationQueue), Thread::Normal, {},
                                    "SubsystemLoading");
}

void SubsystemManager::UpdateSystems()
{
    RemoveSubsystemsQueuedForDestruction();
    for (SubsystemBaseParent* holder : m_updateList)
        holder->Update();
}

void SubsystemManager::ShutDownSystems()
{
    // An assertion during the requests shuts down a queue whose holders were
    // never created; only created subsystems have anything to shut down.
    for (auto it = m_creationQueue.rbegin(); it != m_creationQueue.rend(); ++it)
        if ((*it)->DoesExist())
            (*it)->PrepareForShutdown();
    for (auto it = m_creationQueue.rbegin(); it != m_creationQueue.rend(); ++it)
        if ((*it)->DoesExist())
            (*it)->Shutdown();
}

void SubsystemManager::DestroySystems()
{
    // Destroy appends each holder to the destruction queue, which is emptied
    // below with the other lists; iterate over a copy for that reason.
    const std::vector<SubsystemBaseParent*> queue = m_creationQueue;
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        (*it)->Destroy();
    m_creationQueue.clear();
    m_updateList.clear();
    m_destructionQueue.clear();
}

void SubsystemManager::RemoveSystem(SubsystemBaseParent* holder)
{
    m_destructionQueue.push_back(holder);
}

void SubsystemManager::RemoveSubsystemsQueuedForDestruction()
{
    // Destroy queues each holder again; only the entries present now are done.
    const std::vector<SubsystemBaseParent*> pending = m_destructionQueue;
    for (SubsystemBaseParent* holder : pending) {
        holder->Shutdown();
        holder->Destroy();
        RemoveFirst(m_creationQueue, holder);
        RemoveFirst(m_updateList, holder);
    }
    m_destructionQueue.clear();
}

SubsystemImplementation* SubsystemManager::GetSubsystemByName(const std::string& name) const
{
    for (SubsystemBaseParent* holder : m_creationQueue)
        if (holder->GetSubsystemName() == name)
            return holder->ForceGetImplementation();
    return nullptr;
}
