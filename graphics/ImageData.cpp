/*
 * Sizes, exchanges and frees the pixel buffer of a picture, and works out the bytes per pixel from
 * it.
 */
#include "graphics/ImageData.h"

#include <utility>

uint8_t* ImageData::Init(uint32_t byteCount, ImageDataType type, uint16_t width, uint16_t height)
{
    m_type = type;
    m_width = width;
    m_height = height;
    m_pixels.resize(byteCount, 0);
    return m_pixels.data();
}

void ImageData::Swap(ImageData& other)
{
    m_pixels.swap(other.m_pixels);
    std::swap(m_type, other.m_type);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
}

void ImageData::Clear()
{
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    PixelArray().swap(m_pixels);
    m_type = IMAGE_DATA_NONE;
    m_width = 0;
    m_height = 0;
}

uint8_t ImageData::GetBytesPerPixel() const
{
    const uint32_t pixelCount = GetPixelCount();
    if (pixelCount == 0)
        return 0;
    // 12 bytes at 2 x 2 pixels give 3.
    return static_cast<uint8_t>(m_pixels.size() / pixelCount);
}
