// Writes the small image files the image tests read and the fuzzers start
// from, into the folder given (the repository's tests/data/images):
//
//   imagefixtures tests/data/images
//
// PNG variants the engine never writes itself (paletted, 16-bit, 1-bit, with
// a broken colour profile) are written with libpng directly.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveJPG.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <png.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Holds the output folder without a trailing slash being needed, as Write puts one between it and
// the name. The folder has to exist already, because opening an ofstream creates no folders.
std::string g_folder;

// One check at the end covers both steps: a stream that failed to open stays failed through the
// write. A failure is reported and the remaining files are still attempted.
void Write(const std::string& name, const std::string& bytes)
{
    std::ofstream file(g_folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file)
        std::fprintf(stderr, "imagefixtures: cannot write %s\n", name.c_str());
}

// libpng hands over its output in pieces through this callback. The io pointer is the string
// MakePng gave to png_set_write_fn, so the pieces add up there in file order.
void AppendToString(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

struct PngSpec
{
    // The rows hold height rows of equal length, without filter bytes. An empty palette or
    // transparency leaves its chunk out of the file.
    uint32_t width;
    uint32_t height;
    int bitDepth;
    int colourType;
    std::vector<uint8_t> rows;  // packed as the file stores them
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency;
};

std::string MakePng(const PngSpec& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a rejected spec frees both structures and
    // gives an empty string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToString, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    // Writes the chunks that precede the pixels, so the header, palette and transparency must be
    // set by now.
    png_write_info(png, info);
    // Taken from the data, so it holds for any bit depth: gray8.png has 6 bytes over 2 rows, 3
    // each, while four 2-bit pixels share a single byte. The height must not be zero.
    const size_t rowBytes = spec.rows.size() / spec.height;
    for (uint32_t y = 0; y < spec.height; ++y)
        png_write_row(png, spec.rows.data() + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A chunk spliced in after the header chunk, with its checksum.
std::string InsertChunk(const std::string& pngBytes, const std::string& type, const std::string& data)
{
    // The length is big-endian and counts the data alone, whereas the checksum covers type and
    // data, hence the skip of 4 bytes. The 22 data bytes of the iCCP chunk below give the length
    // 00 00 00 16 in hex.
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(char((data.size() >> shift) & 0xFF));
    chunk += type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(char((crc >> shift) & 0xFF));
    const size_t afterHeader = 8 + 25;  // signature, then the 13-byte header chunk
    return pngBytes.substr(0, afterHeader) + chunk + pngBytes.substr(afterHeader);
}

void MakePngs()
{
    Write("gray8.png", MakePng({3, 2, 8, PNG_COLOR_TYPE_GRAY, {0, 50, 100, 150, 200, 250}, {}, {}}));
    Write("rgb8.png", MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}, {}, {}}));
    Write("rgba8.png", MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}}));
    Write("grayalpha8.png", MakePng({2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {9, 99, 200, 0}, {}, {}}));
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // 2-bit indices 0, 1, 2, 1 in one byte.
    Write("palette.png", MakePng({4, 1, 2, PNG_COLOR_TYPE_PALETTE, {0x19}, palette, {}}));
    // Transparency shorter than the palette leaves the later entries opaque, so the four pixels
    // get alpha 128, 0, 255, 0.
    Write("palette_trns.png", MakePng({4, 1, 2, PNG_COLOR_TYPE_PALETTE, {0x19}, palette, {128, 0}}));
    // Samples are stored high byte first: red 0x1234, green 0xABCD, blue 0xFF00.
    Write("rgb16.png",
          MakePng({1, 1, 16, PNG_COLOR_TYPE_RGB, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}, {}, {}}));
    // 1-bit grey: 8 pixels 1, 0, 1, 1, 0, 0, 0, 1 on one row.
    Write("gray1.png", MakePng({8, 1, 1, PNG_COLOR_TYPE_GRAY, {0xB1}, {}, {}}));
    // A colour profile libpng 1.6 rejects with a warning: the picture must still load.
    const std::string plain = MakePng({2, 1, 8, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}, {}, {}});
    // The data is the profile name, its terminator and a zero compression method, then bytes that
    // do not inflate. The explicit length 5 keeps the two zero bytes. The checksum is correct, so
    // only the profile is bad.
    Write("iccp_warning.png", InsertChunk(plain, "iCCP", std::string("bad\0\0", 5) + "not a zlib stream"));
}

void MakeJpegs()
{
    ImageData colour;
    uint8_t* p = colour.Init(16 * 16 * 3, IMAGE_DATA_RGB, 16, 16);
    for (int i = 0; i < 256; ++i) {
        // Red grows by column and green by row: pixel 35 is column 3, row 2, giving 48, 32, 128.
        p[3 * i] = uint8_t(i % 16 * 16);
        p[3 * i + 1] = uint8_t(i / 16 * 16);
        p[3 * i + 2] = 128;
    }
    std::ostringstream rgb;
    ImageDataLoadSaveJPG::Encode(colour, "rgb.jpg", rgb);
    Write("rgb.jpg", rgb.str());

    ImageData grey;
    p = grey.Init(8 * 8, IMAGE_DATA_GRAY, 8, 8);
    for (int i = 0; i < 64; ++i)
        p[i] = uint8_t(i * 4);
    std::ostringstream gray;
    ImageDataLoadSaveJPG::Encode(grey, "gray.jpg", gray);
    Write("gray.jpg", gray.str());
}

// Sizes are stored low byte first. In the descriptor, 32 means the top row comes first and the low
// four bits count alpha bits, so 40 is top-down with 8 of them.
std::string TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor)
{
    const char bytes[18] = {0, 0, char(type), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8),
                            char(depth), char(descriptor)};
    return std::string(bytes, sizeof bytes);
}

void MakeTgas()
{
    // The same bytes serve both row orders, so the pixel 1, 2, 3 is the bottom one in the first
    // file and the top one in the second. TGA stores blue first, making its red 3.
    const std::string twoRows("\x01\x02\x03\x04\x05\x06", 6);
    Write("bottomup24.tga", TgaHeader(2, 1, 2, 24, 0) + twoRows);
    Write("topdown24.tga", TgaHeader(2, 1, 2, 24, 32) + twoRows);
    // A run of two pixels 1, 2, 3, then a raw packet of one pixel 7, 8, 9.
    Write("rle24.tga", TgaHeader(10, 3, 1, 24, 32) + std::string("\x81\x01\x02\x03\x00\x07\x08\x09", 8));
    // 0x83 is the run bit plus 3, a run of four pixels of grey 42.
    Write("rle8gray.tga", TgaHeader(11, 4, 1, 8, 32) + std::string("\x83\x2A", 2));
    Write("rgba32.tga", TgaHeader(2, 1, 1, 32, 40) + std::string("\x0A\x14\x1E\x28", 4));
    // An index pixel whose header declares no colour map. The length 1 keeps the zero byte.
    Write("colormapped.tga", TgaHeader(1, 1, 1, 8, 32) + std::string("\x00", 1));
}

void MakeTpls()
{
    // 10 x 6: neither side a whole number of blocks, so padding is exercised.
    const uint16_t width = 10;
    const uint16_t height = 6;
    std::vector<uint8_t> rgba(width * height * 4);
    for (int i = 0; i < width * height; ++i) {
        // No channel wraps: the last pixel, 59, has blue 19 and alpha 236. Every third pixel is
        // opaque and the rest vary; pixel 13 is 75, 40, 203 with alpha 52.
        rgba[4 * i] = uint8_t(i % width * 25);
        rgba[4 * i + 1] = uint8_t(i / width * 40);
        rgba[4 * i + 2] = uint8_t(255 - i * 4);
        rgba[4 * i + 3] = uint8_t(i % 3 == 0 ? 255 : i * 4);
    }
    // Each name is both the lookup key and, in lower case, the file name. The lookup result is
    // dereferenced directly, so a name added here must be one FindTPLFormatInfo knows.
    for (const char* name : {"I4", "I8", "IA4", "IA8", "RGB565", "RGB5A3", "RGBA8", "CMPR"}) {
        std::string file = name;
        for (char& c : file)
            c = char(std::tolower(c));
        Write(file + ".tpl", TPLWriter::Write(*FindTPLFormatInfo(name), rgba.data(), width, height));
    }
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagefixtures output-folder\n");
        return 2;
    }
    // Must precede the makers, which all write through this folder; their own order is free.
    g_folder = argv[1];
    MakePngs();
    MakeJpegs();
    MakeTgas();
    MakeTpls();
    return 0;
}
