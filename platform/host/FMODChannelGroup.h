#pragma once
#include "platform/host/FMODKit.h"


class HostSoundEngine;

namespace FMOD {

// A volume and a pause flag over channels and child groups. A new group is a
// child of the master group until addGroup moves it. Its name is only the
// caller's: the kit looks nothing up by it.
class ChannelGroup
{
public:
    explicit ChannelGroup(System& system);
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    // The group's channels and child groups go to the master group.
    FMOD_RESULT release();
    // Moves the group under this one.
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    // Stops every channel in this group and in the groups under it.
    FMOD_RESULT stop();

    // The kit's own view.
    float GetEffectiveVolume() const;
    bool IsEffectivelyPaused() const;
    bool Contains(const ChannelGroup* group) const;
    ChannelGroup* GetParent() const { return m_parent; }
    void SetParent(ChannelGroup* parent) { m_parent = parent; }

private:
    ~ChannelGroup() = default;
    friend class ::HostSoundEngine;

    System& m_system;
    ChannelGroup* m_parent = nullptr;
    float m_volume = 1.0f;
    bool m_paused = false;
};

} // namespace FMOD
