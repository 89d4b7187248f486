#pragma once
#include <string>
#include <vector>

class VideoMode;

// A display device and the modes it offers; it owns the modes.
class VideoDevice
{
public:
    VideoDevice() = default;
    virtual ~VideoDevice();
    VideoDevice(const VideoDevice&) = delete;
    VideoDevice& operator=(const VideoDevice&) = delete;

    virtual void Reset() {}
    // Makes the mode with this index current (a fatal assertion when there is
    // none); unless forced, asking for the current mode does nothing. Returns
    // the current index.
    virtual unsigned long SetCurrentVideoMode(unsigned long index, bool force);

    std::string GetVideoModeDescription(unsigned long index) const;
    // The distinct sizes of at least the given width and height as "640x480",
    // ordered by width, then height.
    std::vector<std::string> GetVideoModeDescriptions(unsigned int minimumWidth, unsigned int minimumHeight) const;

    unsigned long GetNumVideoModes() const { return m_videoModes.size(); }
    unsigned long GetCurrentVideoModeIndex() const { return m_currentVideoMode; }
    VideoMode* GetVideoMode(unsigned long index) const { return m_videoModes.at(index); }
    VideoMode* GetCurrentVideoMode() const { return m_videoModes.at(m_currentVideoMode); }

protected:
    std::vector<VideoMode*> m_videoModes;
    unsigned int m_currentVideoMode = 0;
};
