#pragma once
// The video system knows the TV's picture: the display devices with their
// modes and the current mode. The render window reads the first device's
// current mode (size, pixel aspect); on the console the renderer also copies
// each frame into that device's frame buffers and swaps them. The platform
// class makes the devices in Startup.
#include "core/SubsystemImplementation.h"

#include <string>
#include <vector>

class VideoDevice;

class PlatformVideoSystem : public SubsystemImplementation
{
public:
    PlatformVideoSystem() = default;
    ~PlatformVideoSystem() override;
    PlatformVideoSystem(const PlatformVideoSystem&) = delete;
    PlatformVideoSystem& operator=(const PlatformVideoSystem&) = delete;

    void Startup() override = 0;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override = 0;
    void Update() override {}

    const std::vector<VideoDevice*>& GetDevices() const { return m_devices; }
    // The device's mode sizes of at least the given width and height.
    std::vector<std::string> GetVideoModeDescriptions(unsigned int deviceIndex, unsigned int minimumWidth,
                                                      unsigned int minimumHeight) const;

protected:
    std::vector<VideoDevice*> m_devices;
};
