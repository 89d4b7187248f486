/*
 * Reads plain and run-length encoded Targa pictures and writes plain ones. Decode takes the
 * 18-byte header, skips the image ID, and checks type, depth and size before it allocates
 * anything; then it reads the pixels, puts the top row first and turns the file's blue-first
 * colours into RGB order. Encode does the reverse, but keeps the top row first and marks the
 * header so. The helpers share nothing but the stream and its position, so they must be called in
 * the order of the file.
 */
#include "graphics/ImageDataLoadSaveTGA.h"

#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "files/QuilFile.h"
#include "files/QuilFileBinary.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace
{
ImageDataLoadSave* CreateTGALoader() { return new ImageDataLoadSaveTGA; }
FactoryRegistrator<ImageDataLoadSave> g_tgaRegistrator("tga", CreateTGALoader);

const uint8_t TYPE_TRUE_COLOUR = 2;
const uint8_t TYPE_GREY = 3;
const uint8_t TYPE_TRUE_COLOUR_RLE = 10;
const uint8_t TYPE_GREY_RLE = 11;
// Set when the first stored row is the top one.
const uint8_t DESCRIPTOR_TOP_FIRST = 32;
// The number of alpha bits per pixel, kept in the low bits of the same descriptor byte.
const uint8_t DESCRIPTOR_ALPHA_BITS = 8;
// A packet byte covers at most 128 pixels.
const uint64_t MAX_PIXELS_PER_PACKET_BYTE = 128;

// The fields stand in file order but are read one by one, because padding before the 16-bit ones
// makes the struct differ from the 18 bytes on disc.
struct TGAHeader
{
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t firstColourMapEntry = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t imageDescriptor = 0;
};

uint8_t Read8(std::istream& stream)
{
    // At the end of the stream this stays 0 and the stream turns to failed, so callers must test
    // the stream, not the value.
    char byte = 0;
    stream.read(&byte, 1);
    return static_cast<uint8_t>(byte);
}

uint16_t ReadLittleEndian16(std::istream& stream)
{
    // Read in a statement of its own, because the operands of | may be evaluated in either order.
    // The bytes 0x40 0x01 give 320.
    const uint8_t low = Read8(stream);
    return static_cast<uint16_t>(low | Read8(stream) << 8);
}

void Write8(std::ostream& stream, uint8_t value) { stream.put(static_cast<char>(value)); }

void WriteLittleEndian16(std::ostream& stream, uint16_t value)
{
    Write8(stream, static_cast<uint8_t>(value & 0xFF));
    Write8(stream, static_cast<uint8_t>(value >> 8));
}

TGAHeader ReadHeader(std::istream& stream)
{
    TGAHeader header;
    header.idLength = Read8(stream);
    header.colourMapType = Read8(stream);
    header.imageType = Read8(stream);
    header.firstColourMapEntry = ReadLittleEndian16(stream);
    header.colourMapLength = ReadLittleEndian16(stream);
    header.colourMapEntrySize = Read8(stream);
    header.xOrigin = ReadLittleEndian16(stream);
    header.yOrigin = ReadLittleEndian16(stream);
    header.width = ReadLittleEndian16(stream);
    header.height = ReadLittleEndian16(stream);
    header.pixelDepth = Read8(stream);
    header.imageDescriptor = Read8(stream);
    return header;
}

// The bytes left after the current position; -1 when the stream cannot tell.
int64_t BytesRemaining(std::istream& stream)
{
    const std::streampos here = stream.tellg();
    if (here < 0 || !stream.seekg(0, std::ios::end))
        return -1;
    const std::streampos end = stream.tellg();
    // Decode goes on reading from here, so the position must be put back.
    stream.seekg(here);
    return end < here ? -1 : int64_t(end - here);
}

bool ReadExactly(std::istream& stream, uint8_t* destination, size_t count)
{
    stream.read(reinterpret_cast<char*>(destination), std::streamsize(count));
    return size_t(stream.gcount()) == count;
}

// A packet that reaches past the image only fills what is left of it.
bool DecodeRunLength(std::istream& stream, uint8_t* pixels, size_t byteCount, unsigned bytesPerPixel)
{
    size_t position = 0;
    while (position < byteCount) {
        const uint8_t packet = Read8(stream);
        if (!stream)
            return false;
        // Never 0 inside the loop, because byteCount is a whole number of pixels and position
        // moves by whole pixels. Each pass therefore advances.
        const size_t pixelsLeft = (byteCount - position) / bytesPerPixel;
        // The low seven bits hold the count less one, and the top bit tells a repeated pixel from
        // literal ones: 0x83 repeats the next pixel 4 times, 0x03 is followed by 4 separate
        // pixels. A packet of 128 with 5 pixels left counts as 5.
        const size_t count = std::min<size_t>((packet & 127) + 1, pixelsLeft);
        uint8_t* destination = pixels + position;
        if (packet & 128) {
            if (!ReadExactly(stream, destination, bytesPerPixel))
                return false;
            // The first pixel has just been read in place; each further one copies its neighbour.
            for (size_t i = 1; i < count; ++i)
                std::memcpy(destination + i * bytesPerPixel, destination + (i - 1) * bytesPerPixel, bytesPerPixel);
        } else if (!ReadExactly(stream, destination, count * bytesPerPixel)) {
            return false;
        }
        position += count * bytesPerPixel;
    }
    return true;
}

ImageDataType TypeOfBytesPerPixel(unsigned bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return IMAGE_DATA_GRAY;
    case 2: return IMAGE_DATA_GRAY_ALPHA;
    case 3: return IMAGE_DATA_RGB;
    // Means 4, since Decode lets only 1 to 4 through.
    default: return IMAGE_DATA_RGBA;
    }
}
}

bool ImageDataLoadSaveTGA::Decode(std::istream& stream, const std::string& name, ImageData& out)
{
    const TGAHeader header = ReadHeader(stream);
    // One test covers the whole header, because a failed stream stays failed through the later
    // reads.
    if (!stream) {
        theLog->Printf(Rgba::RED, "Targa image '%s' ends inside its header.\n", name.c_str());
        return false;
    }
    stream.seekg(header.idLength, std::ios::cur);
    if (!stream) {
        theLog->Printf(Rgba::RED, "Targa image '%s' ends inside its image ID.\n", name.c_str());
        return false;
    }
    const bool runLength = header.imageType == TYPE_TRUE_COLOUR_RLE || header.imageType == TYPE_GREY_RLE;
    if (!runLength && header.imageType != TYPE_TRUE_COLOUR && header.imageType != TYPE_GREY) {
        theLog->Printf(Rgba::RED,
                       "Targa image '%s' is not valid.  Probably because it is RLE compressed and we don't "
                       "support it!.\n",
                       name.c_str());
        return false;
    }
    const unsigned bytesPerPixel = header.pixelDepth / 8u;
    // The remainder is tested as well, since 15 bits would otherwise pass as 1 byte per pixel.
    if (bytesPerPixel < 1 || bytesPerPixel > 4 || header.pixelDepth % 8 != 0) {
        theLog->Printf(Rgba::RED, "Targa image '%s' has an unsupported pixel depth of %u bits.\n", name.c_str(),
                       header.pixelDepth);
        return false;
    }
    // Computed in 64 bits: 65535 x 65535 pixels of 4 bytes are 17179344900 bytes, which would wrap
    // in 32.
    const uint64_t pixelCount = uint64_t(header.width) * header.height;
    const uint64_t byteCount = pixelCount * bytesPerPixel;
    if (pixelCount == 0 || byteCount > ImageData::MAX_BYTE_COUNT) {
        theLog->Printf(Rgba::RED, "Targa image '%s' has an unusable size of %u by %u pixels.\n", name.c_str(),
                       header.width, header.height);
        return false;
    }
    // Refuse what the file cannot hold before allocating for it.
    const int64_t remaining = BytesRemaining(stream);
    // For run-length data this is only a lower bound: 1000 pixels need at least 8 bytes, as 7 x
    // 128 is 896, and DecodeRunLength may still run out. Plain data must be there in full. When
    // the length is unknown (-1), the reads themselves find a short file.
    if (remaining >= 0 && (runLength ? uint64_t(remaining) * MAX_PIXELS_PER_PACKET_BYTE < pixelCount
                                     : uint64_t(remaining) < byteCount)) {
        theLog->Printf(Rgba::RED, "Targa image '%s' is shorter than its %u by %u pixels.\n", name.c_str(),
                       header.width, header.height);
        return false;
    }

    ImageData decoded;
    uint8_t* pixels =
        decoded.Init(uint32_t(byteCount), TypeOfBytesPerPixel(bytesPerPixel), header.width, header.height);
    const bool complete = runLength ? DecodeRunLength(stream, pixels, byteCount, bytesPerPixel)
                                    : ReadExactly(stream, pixels, byteCount);
    if (!complete) {
        theLog->Printf(Rgba::RED, "Targa image '%s' ends before its last pixel.\n", name.c_str());
        return false;
    }

    Image image(decoded);
    // Without the bit the file starts with its bottom row, while an ImageData starts with the top
    // one.
    if (!(header.imageDescriptor & DESCRIPTOR_TOP_FIRST))
        image.FlipPixelDataVertically();
    // Exchanges blue and red and leaves alpha in place; grey images need no reordering.
    if (image.GetDataType() == IMAGE_DATA_RGBA)
        image.Swizzle("bgra", "rgba");
    else if (image.GetDataType() == IMAGE_DATA_RGB)
        image.Swizzle("bgr", "rgb");
    out.Swap(image);
    return true;
}

bool ImageDataLoadSaveTGA::Encode(const ImageData& image, const std::string& name, std::ostream& stream)
{
    const ImageDataType type = image.GetDataType();
    const bool grey = type == IMAGE_DATA_GRAY || type == IMAGE_DATA_GRAY_ALPHA;
    const bool colour = type == IMAGE_DATA_RGB || type == IMAGE_DATA_RGBA;
    const bool alpha = type == IMAGE_DATA_RGBA || type == IMAGE_DATA_GRAY_ALPHA;

    // No image ID, and in the next byte no colour map, so the pixels follow the header directly.
    Write8(stream, 0);
    Write8(stream, 0);
    Write8(stream, grey ? TYPE_GREY : colour ? TYPE_TRUE_COLOUR : 0);
    WriteLittleEndian16(stream, 0);
    WriteLittleEndian16(stream, 0);
    Write8(stream, 0);
    WriteLittleEndian16(stream, 0);
    WriteLittleEndian16(stream, 0);
    WriteLittleEndian16(stream, image.GetWidth());
    WriteLittleEndian16(stream, image.GetHeight());
    Write8(stream, static_cast<uint8_t>(image.GetBytesPerPixel() * 8));
    // An image with alpha gets 32 + 8 = 40, one without gets 32.
    Write8(stream, DESCRIPTOR_TOP_FIRST | (alpha ? DESCRIPTOR_ALPHA_BITS : 0));

    // The caller's image is const, so the colours are reordered in a separate one.
    Image ordered(image);
    if (type == IMAGE_DATA_RGB)
        ordered.Swizzle("rgb", "bgr");
    else if (type == IMAGE_DATA_RGBA)
        ordered.Swizzle("rgba", "bgra");
    stream.write(reinterpret_cast<const char*>(ordered.GetPixels()), std::streamsize(ordered.GetByteCount()));
    // Also catches a failure of the header writes above, which are not tested one by one.
    if (!stream.flush()) {
        theLog->Printf(Rgba::RED, "Targa image '%s' could not be written.\n", name.c_str());
        return false;
    }
    return true;
}

bool ImageDataLoadSaveTGA::LoadFile(QuilFileBinary& file, ImageData& out)
{
    // Works on the file's stream directly, so the reads start at its current position.
    return Decode(file.GetStream(), file.GetPath().GetStringVersion(), out);
}

bool ImageDataLoadSaveTGA::SaveFile(QuilFileBinary& file, const ImageData& image)
{
    return Encode(image, file.GetPath().GetStringVersion(), file.GetStream());
}
