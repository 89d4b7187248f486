/*
 * Defines the global video system holder, its optional startup requirements and the creation of
 * the Wii implementation behind it.
 */
#include "graphics/VideoSubsystem.h"

#include "console/ConfigFileLoader.h"
#include "platform/wii/WiiVideoSystem.h"
#include "profiles/ProfileSystem.h"

template <>
void SubsystemBase<PlatformVideoSystem>::SetDependencies()
{
    AddOptionalStartupRequirement(theConfigFileLoader);
    AddOptionalStartupRequirement(theProfileSystem);
}

// A constant pointer to a literal is set before any constructor runs, so the name is ready for
// theVideoSystem.
const char* const VideoSubsystem::VIDEOSYSTEM_NAME = "Video System";

VideoSubsystem theVideoSystem(VideoSubsystem::VIDEOSYSTEM_NAME, UPDATE_QUEUE_VIDEO);

VideoSubsystem::VideoSubsystem(const std::string& name, UpdateQueuePosition position)
    : SubsystemBase<PlatformVideoSystem>(name, position)
{
}

void VideoSubsystem::DoCreate()
{
    m_implementation = new WiiVideoSystem;
}
