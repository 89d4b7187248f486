/*
 * Turns PNG bytes held in memory into an 8-bit picture and writes a picture to a stream, both
 * through libpng. Decode checks the signature and the header's size first, then lets
 * ReadWholeImage do the decoding and CopyRows gather the library's rows into a picture, which the
 * caller gets only when it is complete. Encode builds a table of row pointers and hands it to
 * WriteWholeImage. The callbacks share a context with the image's name and the direction, and a
 * libpng error during coding jumps back to the setjmp of the function that started it.
 */
#include "graphics/ImageDataLoadSavePNG.h"

#include "core/ByteOrder.h"
#include "core/FactoryRegistrator.h"
#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "core/LogSystem.h"
#include "files/QuilFile.h"
#include "files/QuilFileBinary.h"
#include "graphics/ImageData.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <ostream>
#include <vector>

namespace
{
ImageDataLoadSave* CreatePNGLoader() { return new ImageDataLoadSavePNG; }
FactoryRegistrator<ImageDataLoadSave> g_pngRegistrator("png", CreatePNGLoader);

const size_t SIGNATURE_SIZE = 8;

// A cursor over the bytes given to Decode, which must outlive it. position never passes size, so
// size - position cannot wrap.
struct MemoryReader
{
    const png_byte* data;
    size_t size;
    size_t position;
};

// Lives in the frame of Decode or Encode, and libpng holds a pointer to it, so it must outlast the
// png struct.
struct CallbackContext
{
    const char* name;
    const char* direction;  // "reading" or "writing"
};

// libpng takes a null block as its out-of-memory error; an exception must
// not cross its frames.
png_voidp Allocate(png_structp, png_alloc_size_t size)
{
    try {
        return Wii::g_heapManagers[Wii::MEM1]->AllocateBlock(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Must name the same heap as Allocate, since each block goes back to the heap it came from.
void Free(png_structp, png_voidp block) { Wii::g_heapManagers[Wii::MEM1]->DeallocateBlock(block); }

// libpng must not return from an error: back to the setjmp of the caller.
[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    const auto* context = static_cast<const CallbackContext*>(png_get_error_ptr(png));
    theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : Encountered libpng error: '%s' while %s '%s'\n",
                   message, context->direction, context->name);
    png_longjmp(png, 1);
}

// libpng 1.6 warns about colour-profile chunks that older versions passed
// silently; a warning never fails a load or a save.
void OnWarning(png_structp png, png_const_charp message)
{
    const auto* context = static_cast<const CallbackContext*>(png_get_error_ptr(png));
    theLog->Printf(Rgba::YELLOW, "ImageDataLoadSavePNG : Encountered libpng warning: '%s' while %s '%s'\n",
                   message, context->direction, context->name);
}

void ReadFromMemory(png_structp png, png_bytep destination, size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compared by subtraction, because position + count could overflow. With 5 bytes left and 8
    // wanted, png_error jumps away and nothing is copied.
    if (count > reader->size - reader->position)
        png_error(png, "unexpected end of file");
    std::memcpy(destination, reader->data + reader->position, count);
    reader->position += count;
}

void WriteToStream(png_structp png, png_bytep source, size_t count)
{
    auto* stream = static_cast<std::ostream*>(png_get_io_ptr(png));
    // A stream failure becomes a libpng error, which is how it reaches WriteWholeImage and makes
    // the save fail.
    if (!stream->write(reinterpret_cast<const char*>(source), std::streamsize(count)))
        png_error(png, "write failed");
}

void FlushStream(png_structp png) { static_cast<std::ostream*>(png_get_io_ptr(png))->flush(); }

// Only plain data lives in the frames between setjmp and libpng's longjmp.
bool ReadWholeImage(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The transforms bring every file to 8 bits per channel: 16-bit samples lose their low byte,
    // palettes become RGB, small grey samples are widened, and a transparency chunk becomes an
    // alpha channel. The rows belong to info and live until Decode destroys the structs.
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND, nullptr);
    return true;
}

bool WriteWholeImage(png_structp png, png_infop info, const ImageData& image, int colourType,
                     png_bytepp rows, std::ostream* stream)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The 255 that ColourTypeOfType gives for other types is no PNG colour type, so libpng raises
    // an error here and the save fails.
    png_set_IHDR(png, info, image.GetWidth(), image.GetHeight(), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // libpng only borrows the table; the vector in Encode must stay alive until the write is over.
    png_set_rows(png, info, rows);
    png_set_compression_level(png, 9);
    png_set_write_fn(png, stream, WriteToStream, FlushStream);
    // Writes header, rows and end in one call, so the header, the rows and the write function must
    // all be set before it.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

// The size is refused before libpng decodes anything, from the header chunk
// that must follow the signature.
bool IsSizeAcceptable(const std::string& bytes, const char* name)
{
    // After the 8 signature bytes come 4 of chunk length, the 4 letters at offset 12, the width at
    // 16 and the height at 20, so 24 bytes are the least that can be examined.
    if (bytes.size() < SIGNATURE_SIZE + 16 || std::memcmp(bytes.data() + SIGNATURE_SIZE + 4, "IHDR", 4) != 0) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s has no image header\n", name);
        return false;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data()) + SIGNATURE_SIZE + 8;
    const uint32_t width = ByteOrder::ReadBig32(header);
    const uint32_t height = ByteOrder::ReadBig32(header + 4);
    // Counts four bytes per pixel whatever the colour type, the most that decoding can yield. 2048
    // x 2048 comes to exactly the limit of 16777216 and passes; one more column is refused.
    if (width > 65535 || height > 65535 || uint64_t(width) * height * 4 > ImageData::MAX_BYTE_COUNT) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s is too large (%u by %u pixels)\n", name, width,
                       height);
        return false;
    }
    return true;
}

ImageDataType TypeOfColourType(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return IMAGE_DATA_GRAY;
    case PNG_COLOR_TYPE_RGB: return IMAGE_DATA_RGB;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return IMAGE_DATA_GRAY_ALPHA;
    case PNG_COLOR_TYPE_RGB_ALPHA: return IMAGE_DATA_RGBA;
    // Palette images do not end up here, since the expansion in ReadWholeImage has already made
    // them RGB or RGBA.
    default: return IMAGE_DATA_NONE;
    }
}

int ColourTypeOfType(ImageDataType type)
{
    switch (type) {
    case IMAGE_DATA_GRAY: return PNG_COLOR_TYPE_GRAY;
    case IMAGE_DATA_RGB: return PNG_COLOR_TYPE_RGB;
    case IMAGE_DATA_GRAY_ALPHA: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case IMAGE_DATA_RGBA: return PNG_COLOR_TYPE_RGB_ALPHA;
    // Marks a type that PNG cannot express, such as a whole texture file.
    default: return 255;
    }
}

unsigned ChannelsOfColourType(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    // Encode filters out 255 before calling, so this stands for RGBA alone.
    default: return 4;
    }
}

bool CopyRows(png_structp png, png_infop info, const char* name, ImageData& out)
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    // Reports the format after the transforms, not that of the file: a 1-bit grey image shows a
    // depth of 8 here.
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    const ImageDataType type = TypeOfColourType(colourType);
    if (type == IMAGE_DATA_NONE || bitDepth != 8) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s has unknown color type %d\n", name, colourType);
        return false;
    }
    if (width > 65535 || height > 65535) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s is too large (%u by %u pixels)\n", name, width,
                       height);
        return false;
    }
    const size_t rowLength = size_t(width) * png_get_channels(png, info);
    // The loop below takes rowLength bytes from each row, so a shorter one would be read past its
    // end. An RGB row of 10 pixels needs 30 bytes.
    if (png_get_rowbytes(png, info) < rowLength) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s has rows shorter than its header says\n", name);
        return false;
    }
    png_bytepp rows = png_get_rows(png, info);
    if (!rows) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s has no rows\n", name);
        return false;
    }

    // The library keeps its rows as separate blocks, while an ImageData is one block without gaps.
    // Filling a local one leaves out untouched if a row is missing.
    ImageData decoded;
    uint8_t* pixels = decoded.Init(uint32_t(rowLength * height), type, uint16_t(width), uint16_t(height));
    for (png_uint_32 y = 0; y < height; ++y) {
        if (!rows[y]) {
            theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s is missing row %u\n", name, y);
            return false;
        }
        std::memcpy(pixels + y * rowLength, rows[y], rowLength);
    }
    out.Swap(decoded);
    return true;
}
}

bool ImageDataLoadSavePNG::Decode(const std::string& bytes, const std::string& name, ImageData& out)
{
    // The length is tested first because png_sig_cmp reads all eight bytes.
    if (bytes.size() < SIGNATURE_SIZE ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, SIGNATURE_SIZE) != 0) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : %s has an invalid PNG header\n", name.c_str());
        return false;
    }
    if (!IsSizeAcceptable(bytes, name.c_str()))
        return false;

    CallbackContext context{name.c_str(), "reading"};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning, nullptr,
                                               Allocate, Free);
    if (!png) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : failed to create PNG read struct while reading %s\n",
                       name.c_str());
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!info || !endInfo) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : failed to create %s struct while reading %s\n",
                       info ? "end-info" : "info", name.c_str());
        // endInfo is null whenever this is reached, so there are at most two structs to free.
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }

    // Starts at 0 rather than after the signature, because libpng reads and checks the signature
    // itself.
    MemoryReader reader{reinterpret_cast<const png_byte*>(bytes.data()), bytes.size(), 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_user_limits(png, 65535, 65535);
    // CopyRows runs only after a complete read, and before the destroy call below, which frees the
    // rows it copies from.
    const bool decoded = ReadWholeImage(png, info) && CopyRows(png, info, name.c_str(), out);
    png_destroy_read_struct(&png, &info, &endInfo);
    return decoded;
}

bool ImageDataLoadSavePNG::Encode(const ImageData& image, const std::string& name, std::ostream& stream)
{
    const unsigned bytesPerPixel = image.GetBytesPerPixel();
    if (bytesPerPixel == 0) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : cannot write the empty image '%s'\n", name.c_str());
        return false;
    }
    const int colourType = ColourTypeOfType(image.GetDataType());
    // The row pointers below step by bytesPerPixel while libpng reads by the channels of the
    // colour type, so the two must agree: a 2 x 2 RGB image holding 16 bytes has 4 per pixel
    // instead of 3 and is refused. The value 255 passes on to fail in WriteWholeImage.
    if (colourType != 255 && bytesPerPixel != ChannelsOfColourType(colourType)) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSavePNG : '%s' has %u bytes per pixel, not those of its type\n",
                       name.c_str(), bytesPerPixel);
        return false;
    }
    CallbackContext context{name.c_str(), "writing"};
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning, nullptr,
                                                Allocate, Free);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }

    const size_t rowLength = size_t(image.GetWidth()) * bytesPerPixel;
    // Built here so that no vector sits in the frame that an error jumps out of.
    std::vector<png_bytep> rows(image.GetHeight());
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.GetPixels() + y * rowLength);

    const bool written =
        WriteWholeImage(png, info, image, colourType, rows.data(), &stream);
    png_destroy_write_struct(&png, &info);
    return written;
}

bool ImageDataLoadSavePNG::LoadFile(QuilFileBinary& file, ImageData& out)
{
    return Decode(file.ReadIntoString(), file.GetPath().GetStringVersion(), out);
}

bool ImageDataLoadSavePNG::SaveFile(QuilFileBinary& file, const ImageData& image)
{
    return Encode(image, file.GetPath().GetStringVersion(), file.GetStream());
}
