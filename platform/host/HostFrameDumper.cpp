/*
 * Turns a setting such as "/tmp/shots:2,100-110" into a folder and a list of inclusive frame
 * ranges, and writes display buffers there as PNG pictures. The folder and ranges are stored
 * together, after the whole setting has parsed, so a refused setting leaves no frame wanted.
 * Writing does not consult the ranges: the caller asks IsFrameWanted first. The picture goes from
 * the display buffer to RGB rows, and from there through libpng to the file.
 */
#include "platform/host/HostFrameDumper.h"

#include "platform/host/DisplayBufferFormat.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace
{
bool ParseFrameNumber(const std::string& text, unsigned int& number)
{
    // Nine digits at most: 999999999 fits an unsigned int, so stoul can neither throw nor lose
    // bits in the cast.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    number = static_cast<unsigned int>(std::stoul(text));
    return number > 0;
}

void OnPngError(png_structp png, png_const_charp message)
{
    std::fprintf(stderr, "Frame dump: %s\n", message);
    // libpng requires that an error handler does not return. The jump lands at the setjmp in
    // WritePngRows, which frees the structures and returns false.
    png_longjmp(png, 1);
}

// Passing an empty handler keeps libpng from printing warnings itself, as it does when given none.
void OnPngWarning(png_structp, png_const_charp)
{
}

// Writes opaque RGB rows; false when libpng reports a failure. Nothing with
// a destructor may live in this frame: the error handler jumps back into it.
bool WritePngRows(std::FILE* file, png_bytep* rows, unsigned int width, unsigned int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and non-zero when OnPngError jumps back, so this branch
    // also cleans up after failures in the calls below.
    if (!info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}

void HostFrameDumper::ReadEnvironment()
{
    const char* setting = std::getenv("QUIL_DUMP_FRAMES");
    if (!setting || !*setting)
        return;
    std::string error;
    if (!SetFromText(setting, error))
        std::fprintf(stderr, "Frame dump: ignoring QUIL_DUMP_FRAMES=\"%s\": %s\n", setting, error.c_str());
}

bool HostFrameDumper::SetFromText(const std::string& setting, std::string& error)
{
    m_folder.clear();
    m_ranges.clear();
    // The last colon splits the setting, so the folder may hold colons itself: "/tmp/a:b:7" gives
    // "/tmp/a:b" and "7".
    const size_t colon = setting.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "expected <folder>:<frames>";
        return false;
    }
    std::vector<std::pair<unsigned int, unsigned int>> ranges;
    std::istringstream list(setting.substr(colon + 1));
    std::string item;
    // An empty item between commas ("2,,3") is refused below, but a trailing comma ("2,") yields
    // no further item and passes.
    while (std::getline(list, item, ',')) {
        const size_t dash = item.find('-');
        unsigned int first = 0;
        unsigned int last = 0;
        // A single number is parsed into both ends, so "7" becomes 7-7. "9-5" fails the order
        // test, and "1-2-3" fails because "2-3" is not all digits.
        const bool valid = dash == std::string::npos
                               ? ParseFrameNumber(item, first) && ParseFrameNumber(item, last)
                               : ParseFrameNumber(item.substr(0, dash), first) &&
                                     ParseFrameNumber(item.substr(dash + 1), last) && first <= last;
        if (!valid) {
            error = "\"" + item + "\" is not a frame number (from 1) or a range of them like 5-9";
            return false;
        }
        ranges.emplace_back(first, last);
    }
    if (ranges.empty()) {
        error = "no frames listed after the folder";
        return false;
    }
    m_folder = setting.substr(0, colon);
    m_ranges = std::move(ranges);
    return true;
}

bool HostFrameDumper::IsFrameWanted(unsigned int frame) const
{
    for (const auto& [first, last] : m_ranges) {
        if (first <= frame && frame <= last)
            return true;
    }
    return false;
}

std::string HostFrameDumper::GetFramePath(unsigned int frame) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06u.png", frame);
    return (std::filesystem::path(m_folder) / name).string();
}

void HostFrameDumper::WriteFrame(unsigned int frame, const uint8_t* displayBuffer, unsigned int width,
                                 unsigned int height, unsigned int rowBytes) const
{
    // Zero-filled, so a null buffer comes out black.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
    if (displayBuffer) {
        for (unsigned int y = 0; y < height; ++y)
            DisplayBufferFormat::UnpackRowToRgb(displayBuffer + static_cast<size_t>(y) * rowBytes, width,
                                                rgb.data() + static_cast<size_t>(y) * width * 3);
    }
    // The error is not looked at here: if the folder is missing, fopen fails and reports it.
    std::error_code folderError;
    std::filesystem::create_directories(m_folder, folderError);
    const std::string path = GetFramePath(frame);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "Frame dump: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return;
    }
    std::vector<png_bytep> rows(height);
    for (unsigned int y = 0; y < height; ++y)
        rows[y] = rgb.data() + static_cast<size_t>(y) * width * 3;
    const bool written = WritePngRows(file, rows.data(), width, height);
    // fclose comes first in the test so that the file is closed even when libpng failed; it also
    // reveals errors in flushing the last buffered bytes.
    if (std::fclose(file) != 0 || !written)
        std::fprintf(stderr, "Frame dump: writing %s failed\n", path.c_str());
}
