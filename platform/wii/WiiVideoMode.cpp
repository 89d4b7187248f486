/*
 * Hands the general figures to VideoMode and copies the render mode, so callers may pass a local.
 */
#include "platform/wii/WiiVideoMode.h"

WiiVideoMode::WiiVideoMode(unsigned int width, unsigned int height, unsigned int bitsPerPixel,
                           unsigned int refreshRate, float pixelAspectRatio, const GXRenderModeObj& renderMode)
    : VideoMode(width, height, bitsPerPixel, refreshRate, pixelAspectRatio), m_renderMode(renderMode)
{
}
