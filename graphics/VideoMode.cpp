/*
 * Stores the figures of one display mode and formats its size as text.
 */
#include "graphics/VideoMode.h"

#include <cstdio>

VideoMode::VideoMode(unsigned int width, unsigned int height, unsigned int bitsPerPixel, unsigned int refreshRate,
                     float pixelAspectRatio)
    : m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel), m_refreshRate(refreshRate),
      m_pixelAspectRatio(pixelAspectRatio)
{
}

std::string VideoMode::GetDescription() const
{
    char text[32];
    // Short numbers are padded on the left to four places. Two ints of at most 11 characters, the
    // separator and the terminator need 26 bytes at most.
    std::snprintf(text, sizeof text, "%4d x %4d", static_cast<int>(m_width), static_cast<int>(m_height));
    return text;
}
