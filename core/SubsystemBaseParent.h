/*
 * Declares the common face of subsystem holders, through which they can be queued and run without
 * knowing the implementation's type. The public phase functions hold the shared checks and call
 * the pure virtual Do functions, which a typed holder supplies. Requirements are plain pointers to
 * other holders, kept in three lists by how they bind the order. The request functions turn them
 * into a creation queue.
 */
#pragma once
#include "core/UpdateQueuePosition.h"

#include <set>
#include <string>
#include <vector>

class Mutex;
class SubsystemImplementation;

// The non-template base of every subsystem holder. A holder is a global built
// during static initialisation; it carries the subsystem's name, update
// position and requirements, and owns the implementation between Create and
// Destroy. The manager and the loading thread move holders through the phases.
class SubsystemBaseParent
{
public:
    SubsystemBaseParent(const std::string& name, UpdateQueuePosition position);
    virtual ~SubsystemBaseParent();
    // Other holders and the manager are given this object's address, and a copy would share the
    // raw mutex pointer.
    SubsystemBaseParent(const SubsystemBaseParent&) = delete;
    SubsystemBaseParent& operator=(const SubsystemBaseParent&) = delete;

    virtual bool IsReady() const;
    virtual void SetImplementationName(const std::string& name) = 0;
    virtual void DoCreate() = 0;
    virtual void DoPreStartup() = 0;
    virtual void DoStartup() = 0;
    virtual void DoPostStartup() = 0;
    virtual void DoPreThreadedLoadAfterStartup() = 0;
    virtual void DoThreadedLoadAfterStartup() = 0;
    virtual void DoPostThreadedLoadAfterStartup() = 0;
    virtual void DoUpdate() = 0;
    virtual void DoPrepareForShutdown() = 0;
    virtual void DoShutdown() = 0;
    virtual void DoDestroy() = 0;
    virtual SubsystemImplementation* ForceGetImplementation() = 0;
    virtual bool DoesExist() const = 0;
    virtual bool DoIsReady() const = 0;
    virtual void StartupComplete() = 0;

    void AddStartupRequirement(SubsystemBaseParent& holder);
    void AddOptionalStartupRequirement(SubsystemBaseParent& holder);
    void AddUseRequirement(SubsystemBaseParent& holder);

    // Phase operations, called by the manager and the loading thread.
    void Create();
    void PreStartup();
    void Startup();
    void PostStartup();
    void CreateMutexforThreadedLoading();
    void PreThreadedLoadAfterStartup();
    void ThreadedLoadAfterStartup();
    void PostThreadedLoadAfterStartup();
    bool IsDoneWithThreadedLoad() const;
    void SetDoneWithThreadedLoad(bool done);
    void Update();
    void PrepareForShutdown();
    void Shutdown();
    void Destroy();

    const std::string& GetSubsystemName() const { return m_name; }
    UpdateQueuePosition GetUpdateQueuePosition() const { return m_updateQueuePosition; }
    bool IsRequested() const { return m_isRequested; }

    const std::vector<SubsystemBaseParent*>& GetStartupRequirements() const { return m_startupRequirements; }
    const std::vector<SubsystemBaseParent*>& GetOptionalStartupRequirements() const { return m_optionalStartupRequirements; }
    const std::vector<SubsystemBaseParent*>& GetUseRequirements() const { return m_useRequirements; }

    // The request algorithm (driven by SubsystemManager).
    void Request();
    void EnqueuePrerequisites();
    void EnqueueSelf();
    void EnqueueCorequisites();
    // Returns the holders newly reached through start-up requirements, itself last, and throws a
    // QuilException when it finds itself among them.
    std::vector<SubsystemBaseParent*> CheckRequiredStartupSystemList();
    // Run this before Request, which looks only at the start-up and use lists.
    void AddRequestedOptionalStartupSubsystemsToPrerequisiteList(const std::set<SubsystemBaseParent*>& requested);
    void AddToStartupRequirementsIfOptional(SubsystemBaseParent* holder, const std::set<SubsystemBaseParent*>& requested);
    void ResetCreationData();

private:
    // Not owned. These are queued ahead of this holder, so they must form no cycle.
    std::vector<SubsystemBaseParent*> m_startupRequirements;
    // These count only once promoted into the list above, when they are requested as well.
    std::vector<SubsystemBaseParent*> m_optionalStartupRequirements;
    // Requested along with this holder but with no promise of order, so two systems may use each
    // other.
    std::vector<SubsystemBaseParent*> m_useRequirements;
    UpdateQueuePosition m_updateQueuePosition;
    std::string m_name;
    // Owned; guards only the done flag below. While it is null, that flag is used without a lock.
    Mutex* m_loadingMutex = nullptr;
    bool m_isDoneWithThreadedLoad = false;
    // Cleared only by ResetCreationData, whereas Destroy clears the requested flag too.
    bool m_isCycleChecked = false;
    bool m_isRequested = false;
};
