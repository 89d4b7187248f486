/*
 * Frees the display devices on destruction and passes mode-list queries on to the device asked
 * for.
 */
#include "graphics/PlatformVideoSystem.h"

#include "graphics/VideoDevice.h"

PlatformVideoSystem::~PlatformVideoSystem()
{
    for (VideoDevice* device : m_devices)
        delete device;
}

std::vector<std::string> PlatformVideoSystem::GetVideoModeDescriptions(unsigned int deviceIndex,
                                                                       unsigned int minimumWidth,
                                                                       unsigned int minimumHeight) const
{
    // An index past the last device, or any index while the list is empty, makes at() throw
    // std::out_of_range.
    return m_devices.at(deviceIndex)->GetVideoModeDescriptions(minimumWidth, minimumHeight);
}
