/*
 * Switches a display between its modes and lists what they offer. A switch checks the index,
 * records it and then has the mode object make the change, while the description functions only
 * read the list. The list must be filled before any switch, since every index fails the assertion
 * while it is empty.
 */
#include "graphics/VideoDevice.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "graphics/VideoMode.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr unsigned long VIDEO_LOG_CHANNEL = 516;
}

VideoDevice::~VideoDevice()
{
    for (VideoMode* mode : m_videoModes)
        delete mode;
}

unsigned long VideoDevice::SetCurrentVideoMode(unsigned long vidMode, bool force)
{
    const unsigned long numVideoModes = m_videoModes.size();
    // The count becomes an int before 1 is taken off, so an empty list reports the range [0,-1].
    QUIL_ASSERT(vidMode < numVideoModes, "VideoDevice", "Video System : vidMode %d out of range [0,%d]!",
                static_cast<int>(vidMode), static_cast<int>(numVideoModes) - 1);
    // The index starts at 0, so a first request for mode 0 reaches the mode only when forced.
    if (!force && vidMode == m_currentVideoMode)
        return vidMode;
    theLog->Printf(VIDEO_LOG_CHANNEL, "Video System : Setting current display mode #%d: %s\n",
                   static_cast<int>(vidMode), m_videoModes[vidMode]->GetDescription().c_str());
    // Stored before the change, so code that the mode runs while changing already sees the new
    // index.
    m_currentVideoMode = static_cast<unsigned int>(vidMode);
    m_videoModes[vidMode]->ChangeToThisMode();
    return vidMode;
}

std::string VideoDevice::GetVideoModeDescription(unsigned long index) const
{
    return m_videoModes.at(index)->GetDescription();
}

std::vector<std::string> VideoDevice::GetVideoModeDescriptions(unsigned int minimumWidth,
                                                               unsigned int minimumHeight) const
{
    std::vector<std::pair<unsigned int, unsigned int>> sizes;
    for (const VideoMode* mode : m_videoModes) {
        if (mode->GetWidth() >= minimumWidth && mode->GetHeight() >= minimumHeight)
            sizes.emplace_back(mode->GetWidth(), mode->GetHeight());
    }
    // std::unique drops only neighbouring equals, so the sort must come first. Two 640 by 480
    // modes with different refresh rates leave one entry.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    std::vector<std::string> descriptions;
    for (const auto& [width, height] : sizes)
        descriptions.push_back(std::to_string(width) + "x" + std::to_string(height));
    return descriptions;
}
