#pragma once
#include <string>

// One picture format a display device offers. The pixel aspect ratio is the
// width of one pixel divided by its height as the screen shows it.
class VideoMode
{
public:
    VideoMode(unsigned int width, unsigned int height, unsigned int bitsPerPixel, unsigned int refreshRate,
              float pixelAspectRatio);
    virtual ~VideoMode() = default;

    // "%4d x %4d" of width and height.
    virtual std::string GetDescription() const;
    virtual void ChangeToThisMode() {}

    unsigned int GetWidth() const { return m_width; }
    unsigned int GetHeight() const { return m_height; }
    float GetPixelAspectRatio() const { return m_pixelAspectRatio; }

protected:
    unsigned int m_width;
    unsigned int m_height;
    // Kept as every platform describes its modes; nothing reads them.
    unsigned int m_bitsPerPixel;
    unsigned int m_refreshRate;
    float m_pixelAspectRatio;
};
