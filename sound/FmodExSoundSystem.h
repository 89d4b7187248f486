#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

namespace FMOD {
class System;
}

// Starts the sound kit, lets it work once a frame and releases it. It plays
// nothing itself: the sound subsystem makes its groups and sounds on the
// kit's system. When no sound driver is found the system is null and the
// game runs without sound.
class FmodExSoundSystem : public SubsystemImplementation
{
public:
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override;

    // Null without a driver, before start-up and after shutdown.
    FMOD::System* GetSystem() const { return m_system; }

private:
    FMOD::System* m_system = nullptr;
};

extern Subsystem<FmodExSoundSystem> theFmodExSoundSystem;
