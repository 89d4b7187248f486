#pragma once
#include "graphics/VideoMode.h"
#include "platform/host/GXRenderModeObj.h"

// A video mode with the render mode that sets up GX and the video interface for it.
class WiiVideoMode : public VideoMode
{
public:
    WiiVideoMode(unsigned int width, unsigned int height, unsigned int bitsPerPixel, unsigned int refreshRate,
                 float pixelAspectRatio, const GXRenderModeObj& renderMode);
    ~WiiVideoMode() override = default;

    const GXRenderModeObj& GetRenderMode() const { return m_renderMode; }

private:
    GXRenderModeObj m_renderMode;
};
