#pragma once
#include "core/AllocatorMEM2.h"

#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUIL_IMAGE_PIXELS_FROM_SYSTEM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIL_IMAGE_PIXELS_FROM_SYSTEM 1
#endif
#endif

// The pixel type of an ImageData. Values 4 to 12 are never produced.
enum ImageDataType : int
{
    IMAGE_DATA_NONE = -1,
    IMAGE_DATA_GRAY = 0,
    IMAGE_DATA_GRAY_ALPHA = 1,
    IMAGE_DATA_RGB = 2,
    IMAGE_DATA_RGBA = 3,
    // The bytes are a whole texture file as read from disc; the size is that
    // of its first texture.
    IMAGE_DATA_TPL = 13,
};

// A decoded picture: rows top first with nothing between them. The bytes per
// pixel are never stored but derived from the byte count and the size, so a
// buffer and its size can never disagree about it.
class ImageData
{
public:
    // Pixels live in the second memory region. Under AddressSanitizer they
    // come from the system allocator instead, so that the sanitizer knows
    // the bounds of every pixel buffer.
#ifdef QUIL_IMAGE_PIXELS_FROM_SYSTEM
    using PixelArray = std::vector<uint8_t>;
#else
    using PixelArray = std::vector<uint8_t, Wii::AllocatorMEM2<uint8_t>>;
#endif

    // The console samples textures of at most 1024 x 1024 pixels; no picture
    // of the game comes near this decoded size. Decoders refuse files that
    // claim more before allocating anything, so a few bytes of header cannot
    // demand gigabytes.
    static constexpr uint32_t MAX_BYTE_COUNT = 16u * 1024 * 1024;

    ImageData() = default;
    virtual ~ImageData() = default;
    ImageData(const ImageData&) = default;
    ImageData& operator=(const ImageData&) = default;

    // Keeps the bytes that fit and zeroes the ones added by growing.
    uint8_t* Init(uint32_t byteCount, ImageDataType type, uint16_t width, uint16_t height);
    void Swap(ImageData& other);
    // Hands the buffer over without copying; the type and size stay.
    void TakePixels(PixelArray& pixels) { m_pixels.swap(pixels); }
    void Clear();

    ImageDataType GetDataType() const { return m_type; }
    ImageDataType GetPixelFormat() const { return m_type; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint32_t GetByteCount() const { return static_cast<uint32_t>(m_pixels.size()); }
    uint32_t GetPixelCount() const { return uint32_t(m_width) * m_height; }
    // 0 for an image without pixels.
    uint8_t GetBytesPerPixel() const;
    bool IsEmpty() const { return m_pixels.empty(); }

    uint8_t* GetPixels() { return m_pixels.data(); }
    const uint8_t* GetPixels() const { return m_pixels.data(); }

protected:
    PixelArray m_pixels;
    ImageDataType m_type = IMAGE_DATA_NONE;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};
