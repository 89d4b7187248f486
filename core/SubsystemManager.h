#pragma once
// The subsystem manager decides which subsystems exist in a run and in which
// order they are created, started, updated, shut down and destroyed. Only the
// auto-registered holders are requested directly; every other subsystem exists
// because a requested one requires it. Creation, start-up and threaded loading
// run in creation-queue order, shutdown and destruction in the reverse; each
// frame updates from the highest update position to the lowest. Everything
// here runs on the main thread.
#include <string>
#include <vector>

class SubsystemBaseParent;
class SubsystemImplementation;

class SubsystemManager
{
public:
    ~SubsystemManager();

    void RequestAutoRegisteredSubsystems();
    // The two request passes over the given holders, in order.
    void RequestSubsystems(const std::vector<SubsystemBaseParent*>& holders);
    void EnqueueSubsystemForCreation(SubsystemBaseParent* holder);
    void CreateSystems();
    void StartUpSystems();
    void StartSystemLoadingThread();
    void UpdateSystems();
    void ShutDownSystems();
    void DestroySystems();
    void RemoveSystem(SubsystemBaseParent* holder);
    void RemoveSubsystemsQueuedForDestruction();

    SubsystemImplementation* GetSubsystemByName(const std::string& name) const;
    const std::vector<SubsystemBaseParent*>& GetAllSubsystems() const { return m_creationQueue; }
    const std::vector<SubsystemBaseParent*>& GetUpdateList() const { return m_updateList; }

private:
    std::vector<SubsystemBaseParent*> m_creationQueue;
    std::vector<SubsystemBaseParent*> m_updateList;
    std::vector<SubsystemBaseParent*> m_destructionQueue;
};

extern SubsystemManager theSubsystemManager;
