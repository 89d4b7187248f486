/*
 * Edits an image's pixels in memory: the order of its rows, the order of its channels and its
 * alpha channel. The methods treat m_pixels as tightly packed pixels whose layout follows from
 * m_type, so whatever changes the pixel size must change the type with it. Unsuitable formats and
 * channel names end in an assertion or failure that names the image, while an empty or mismatched
 * alpha image is only logged.
 */
#include "graphics/Image.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char* const SOURCE_NAME = "Image";

// Writes the selected source channels, in order, into the selected
// destination channels of each pixel pair; the other destination bytes keep
// their values. Walks pixelCount pixels of both buffers.
void CopyChannels(const uint8_t* source, unsigned sourceBytesPerPixel, unsigned sourceMask,
                  uint8_t* destination, unsigned destinationBytesPerPixel, unsigned destinationMask,
                  uint32_t pixelCount)
{
    for (uint32_t pixel = 0; pixel < pixelCount; ++pixel) {
        const uint8_t* from = source + size_t(pixel) * sourceBytesPerPixel;
        uint8_t* to = destination + size_t(pixel) * destinationBytesPerPixel;
        unsigned s = 0;
        unsigned d = 0;
        // Each cursor skips unselected channels until both stand on a selected one. With a
        // one-byte source, source mask 1 and destination mask 8, d moves up to 3, the byte is
        // copied there, and the loop ends because the source is used up.
        while (s < sourceBytesPerPixel && d < destinationBytesPerPixel) {
            if (!(sourceMask & (1u << s)))
                ++s;
            else if (!(destinationMask & (1u << d)))
                ++d;
            else
                to[d++] = from[s++];
        }
    }
}
}

Image::Image(const ImageData& data) : ImageData(data) {}

void Image::FlipPixelDataVertically()
{
    const size_t rowLength = size_t(m_width) * GetBytesPerPixel();
    // Besides having nothing to swap, a height of 0 would make the unsigned m_height - 1u below
    // wrap round to a huge row number.
    if (rowLength == 0 || m_height < 2)
        return;
    PixelArray row(rowLength);
    // The rows are swapped in pairs from the outside in: of five rows, 0 trades with 4 and 1 with
    // 3, while row 2 stays.
    for (size_t upper = 0, lower = m_height - 1u; upper < lower; ++upper, --lower) {
        uint8_t* upperRow = m_pixels.data() + upper * rowLength;
        uint8_t* lowerRow = m_pixels.data() + lower * rowLength;
        std::memcpy(row.data(), upperRow, rowLength);
        std::memcpy(upperRow, lowerRow, rowLength);
        std::memcpy(lowerRow, row.data(), rowLength);
    }
}

void Image::Swizzle(const std::string& first, const std::string& second)
{
    const unsigned bytesPerPixel = GetBytesPerPixel();
    QUIL_ASSERT(first.size() <= bytesPerPixel && second.size() <= bytesPerPixel, SOURCE_NAME,
                "Image '%s': swizzle '%s' from '%s' does not fit %u bytes per pixel",
                m_path.GetStringVersion().c_str(), first.c_str(), second.c_str(), bytesPerPixel);
    // Entry i is the old byte position that new byte i is taken from: first "BGR" with second
    // "RGB" gives 2, 1, 0. A letter may repeat in first, and bytes beyond its length keep their
    // values.
    std::vector<size_t> index;
    for (char letter : first) {
        const size_t position = second.find(letter);
        QUIL_ASSERT(position != std::string::npos, SOURCE_NAME,
                    "Image '%s': swizzle letter '%c' is not in '%s'",
                    m_path.GetStringVersion().c_str(), letter, second.c_str());
        index.push_back(position);
    }

    uint8_t temporary[256];
    const size_t pixelCount = m_pixels.size() / bytesPerPixel;
    for (size_t pixel = 0; pixel < pixelCount; ++pixel) {
        uint8_t* bytes = m_pixels.data() + pixel * bytesPerPixel;
        // The pixel is copied aside because a byte overwritten early may still be the source of a
        // later one.
        std::memcpy(temporary, bytes, bytesPerPixel);
        for (size_t i = 0; i < index.size(); ++i)
            bytes[i] = temporary[index[i]];
    }
}

void Image::AddAlphaChannel()
{
    if (m_type == IMAGE_DATA_GRAY_ALPHA || m_type == IMAGE_DATA_RGBA)
        return;
    if (m_type != IMAGE_DATA_GRAY && m_type != IMAGE_DATA_RGB)
        QUIL_FAIL(SOURCE_NAME, "Image '%s': Invalid pixel format", m_path.GetStringVersion().c_str());

    const unsigned oldBytesPerPixel = m_type == IMAGE_DATA_GRAY ? 1 : 3;
    // The smaller count keeps the copy inside the old array when it holds fewer bytes than the
    // pixel count calls for.
    const uint32_t pixelCount = std::min<uint32_t>(GetPixelCount(), GetByteCount() / oldBytesPerPixel);
    // Filling with 255 makes the new alpha opaque without a separate pass. Pixels with no source
    // data come out white: four RGB pixels backed by only 9 bytes give three copied pixels and one
    // of all 255.
    PixelArray withAlpha(size_t(GetPixelCount()) * (oldBytesPerPixel + 1), 255);
    for (uint32_t pixel = 0; pixel < pixelCount; ++pixel)
        std::memcpy(&withAlpha[size_t(pixel) * (oldBytesPerPixel + 1)],
                    &m_pixels[size_t(pixel) * oldBytesPerPixel], oldBytesPerPixel);
    m_pixels.swap(withAlpha);
    m_type = m_type == IMAGE_DATA_GRAY ? IMAGE_DATA_GRAY_ALPHA : IMAGE_DATA_RGBA;
}

void Image::ReplaceAlphaWithImageData(const ImageData& alphaImage, const QuilPath& alphaPath)
{
    const std::string alphaName =
        alphaPath.GetStringVersion().empty() ? std::string("Unknown") : alphaPath.GetStringVersion();
    QUIL_ASSERT(alphaImage.GetDataType() == IMAGE_DATA_GRAY, SOURCE_NAME,
                "Unsupported pixel format in alphaImage '%s'.", alphaName.c_str());
    QUIL_ASSERT(GetPixelFormat() == IMAGE_DATA_RGBA || GetPixelFormat() == IMAGE_DATA_GRAY_ALPHA,
                SOURCE_NAME, "Trying to replace an alpha channel in image '%s' that has no alpha channel.",
                m_path.GetStringVersion().c_str());

    // The image is known to be gray here, and CopyChannels reads it at one byte per pixel, so its
    // byte count serves as its pixel count.
    const uint32_t alphaPixels = alphaImage.GetBytesPerPixel() ? alphaImage.GetByteCount() : 0;
    const unsigned bytesPerPixel = GetBytesPerPixel();
    const uint32_t imagePixels = bytesPerPixel ? GetByteCount() / bytesPerPixel : 0;
    if (alphaPixels == 0 || imagePixels == 0) {
        theLog->Printf(Rgba::RED, "Image '%s': cannot take alpha from '%s', one of them is empty\n",
                       m_path.GetStringVersion().c_str(), alphaName.c_str());
        return;
    }
    // A mismatch does not stop the copy. It runs to the smaller count, and pixels beyond that keep
    // their old alpha.
    if (alphaPixels != imagePixels)
        theLog->Printf(Rgba::RED, "Image '%s' has %u pixels but its alpha image '%s' has %u\n",
                       m_path.GetStringVersion().c_str(), imagePixels, alphaName.c_str(), alphaPixels);

    // Bit n of a mask selects byte n of the pixel: 8 is the fourth byte of RGBA, and 2 the second
    // byte of gray with alpha.
    const unsigned destinationMask = m_type == IMAGE_DATA_RGBA ? 8 : 2;
    CopyChannels(alphaImage.GetPixels(), 1, 1, m_pixels.data(), bytesPerPixel, destinationMask,
                 std::min(alphaPixels, imagePixels));
}
