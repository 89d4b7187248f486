#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// Plays the game's sounds and music.
class SoundSystem2D : public SubsystemImplementation
{
public:
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
    bool IsSingleton() const override { return true; }
};

extern Subsystem<SoundSystem2D> theSoundSystem2D;
