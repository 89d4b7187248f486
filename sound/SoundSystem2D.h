#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// Plays the game's sounds and music.
//
// The sound kit is not there yet: without it there are no channel groups
// and no loaded sounds, and pausing, resuming and stopping do nothing, as
// they do on a machine without a sound driver. They are virtual so that
// tests can watch who calls them.
class SoundSystem2D : public SubsystemImplementation
{
public:
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
    bool IsSingleton() const override { return true; }

    // The sound-effects, music and master groups, in that order.
    virtual void PauseAll() {}
    virtual void UnpauseAll() {}
    // Every instance of every registered sound; the current music stays current.
    virtual void StopAll() {}
    // Once, by the name the sound definitions give it.
    virtual void Play(const std::string& name) {}
};

extern Subsystem<SoundSystem2D> theSoundSystem2D;
