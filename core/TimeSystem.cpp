/*
 * Defines the global time system holder, creates its platform object and declares what must start
 * before it.
 */
#include "core/TimeSystem.h"

#include "console/CommandSubsystem.h"
#include "platform/wii/WiiTimeSystem.h"

// Startup registers "ApplicationTimescale" with the command system.
template <>
void SubsystemBase<PlatformTimeSystem>::SetDependencies()
{
    // Without this, Startup could run before the command system can take the registration.
    AddStartupRequirement(theCommandSystem);
}

TimeSystem theTimeSystem("Time System", UPDATE_QUEUE_TIME);

TimeSystem::TimeSystem(const std::string& name, UpdateQueuePosition position)
    : SubsystemBase<PlatformTimeSystem>(name, position)
{
}

void TimeSystem::DoCreate()
{
    m_implementation = new WiiTimeSystem;
}
