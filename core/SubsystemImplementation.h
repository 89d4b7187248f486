#pragma once
#include <string>

// The interface every subsystem's implementation fulfils. Its holder (see
// SubsystemBaseParent) creates it, names it and drives it through the phases.
class SubsystemImplementation
{
public:
    SubsystemImplementation() = default;
    virtual ~SubsystemImplementation() = default;

    virtual void PreStartup() {}
    virtual void Startup() = 0;
    virtual void PostStartup() {}
    virtual void PreThreadedLoadAfterStartup() {}
    virtual void ThreadedLoadAfterStartup() = 0;
    virtual void PostThreadedLoadAfterStartup() {}
    virtual void PrepareForShutdown() {}
    virtual void Shutdown() = 0;
    virtual void Update() = 0;
    virtual bool IsSingleton() const { return false; }

    // Fires "OnSubsystemStartupProfileRequested" so that the profile system
    // reads this subsystem's chunk of the open profile.
    void LoadProfileData();

    const std::string& GetName() const { return m_name; }

    std::string m_name;
    bool m_ready = false;
};
