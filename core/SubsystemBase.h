#pragma once
#include "core/AssertionFailure.h"
#include "core/SubsystemBaseParent.h"
#include "core/SubsystemImplementation.h"

// A holder of one implementation type T. Every member but DoCreate is the same
// for all T. A subsystem's source file declares its requirements by
// specialising SetDependencies for its T before it defines the holder:
//
//     template <> void SubsystemBase<TheGame>::SetDependencies()
//     {
//         AddStartupRequirement(theInputSystem);
//     }
template <class T>
class SubsystemBase : public SubsystemBaseParent
{
public:
    SubsystemBase(const std::string& name, UpdateQueuePosition position)
        : SubsystemBaseParent(name, position)
    {
        SetDependencies();
    }

    T* operator->() const { return m_implementation; }
    T& operator*() const { return *m_implementation; }

    void SetImplementationName(const std::string& name) override { m_implementation->m_name = name; }
    void DoPreStartup() override { m_implementation->PreStartup(); }
    void DoStartup() override
    {
        QUIL_ASSERT(!s_referenceCount || !m_implementation->IsSingleton(), "Subsystem",
                    "Tried to start up a second instance of a subsystem of type '%s'",
                    GetSubsystemName().c_str());
        m_implementation->Startup();
        ++s_referenceCount;
    }
    void DoPostStartup() override { m_implementation->PostStartup(); }
    void DoPreThreadedLoadAfterStartup() override { m_implementation->PreThreadedLoadAfterStartup(); }
    void DoThreadedLoadAfterStartup() override { m_implementation->ThreadedLoadAfterStartup(); }
    void DoPostThreadedLoadAfterStartup() override { m_implementation->PostThreadedLoadAfterStartup(); }
    void DoUpdate() override { m_implementation->Update(); }
    void DoPrepareForShutdown() override { m_implementation->PrepareForShutdown(); }
    void DoShutdown() override { m_implementation->Shutdown(); }
    void DoDestroy() override
    {
        delete m_implementation;
        m_implementation = nullptr;
    }
    SubsystemImplementation* ForceGetImplementation() override { return m_implementation; }
    bool DoesExist() const override { return m_implementation != nullptr; }
    bool DoIsReady() const override { return m_implementation->m_ready; }
    void StartupComplete() override { m_implementation->m_ready = true; }

protected:
    void SetDependencies() {}

    T* m_implementation = nullptr;

private:
    // Start-ups of all holders of T over the whole run; never lowered.
    static inline int s_referenceCount = 0;
};
