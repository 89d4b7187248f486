/*
 * Passes group calls to the engine of the system the group was made with, so that system must
 * still exist. Getters hand ReadGroup a small function that copies the field out. The last three
 * methods climb the parent links to work out what a group inherits.
 */
#include "platform/host/FMODChannelGroup.h"

#include "platform/host/HostSoundEngine.h"

namespace FMOD {

ChannelGroup::ChannelGroup(System& system) : m_system(system) {}

FMOD_RESULT ChannelGroup::release() { return m_system.GetEngine().ReleaseGroup(this); }

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group) { return m_system.GetEngine().AddGroup(this, group); }

FMOD_RESULT ChannelGroup::setVolume(float volume) { return m_system.GetEngine().SetGroupVolume(this, volume); }

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    // Tested first because the function given to ReadGroup writes through the pointer.
    if (!volume)
        return FMOD_ERR_BAD_PARAMETER;
    return m_system.GetEngine().ReadGroup([&] { *volume = m_volume; });
}

FMOD_RESULT ChannelGroup::setPaused(bool paused) { return m_system.GetEngine().SetGroupPaused(this, paused); }

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    if (!paused)
        return FMOD_ERR_BAD_PARAMETER;
    return m_system.GetEngine().ReadGroup([&] { *paused = m_paused; });
}

FMOD_RESULT ChannelGroup::stop() { return m_system.GetEngine().StopGroup(this); }

float ChannelGroup::GetEffectiveVolume() const
{
    // Held gains of 0.5 here and 0.5 in the parent give 0.25.
    float volume = 1.0f;
    for (const ChannelGroup* group = this; group; group = group->m_parent)
        volume *= HostSoundEngine::HeldGain(group->m_volume);
    return volume;
}

bool ChannelGroup::IsEffectivelyPaused() const
{
    for (const ChannelGroup* group = this; group; group = group->m_parent) {
        if (group->m_paused)
            return true;
    }
    return false;
}

bool ChannelGroup::Contains(const ChannelGroup* group) const
{
    // The climb starts at the argument itself, so a group contains itself; null gives false.
    for (; group; group = group->m_parent) {
        if (group == this)
            return true;
    }
    return false;
}

} // namespace FMOD
