#pragma once
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Exact comparison of a drawn picture with a committed PNG in tests/data/gx/.
// Run the tests with QUIL_UPDATE_GOLDEN=1 to write the pictures anew (then
// look at them before committing).
class GoldenImage
{
public:
    // rgb: width × height pixels, three bytes each, top row first.
    static ::testing::AssertionResult Matches(const std::string& name, const std::vector<uint8_t>& rgb, int width,
                                              int height);
    // A picture the program wrote, such as a dumped frame.
    static ::testing::AssertionResult MatchesFile(const std::string& name, const std::string& pngPath)
    {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = ReadRgb(pngPath, width, height);
        if (rgb.empty())
            return ::testing::AssertionFailure() << "cannot read " << pngPath;
        return Matches(name, rgb, width, height);
    }
    // Empty when the file does not read.
    static std::vector<uint8_t> ReadRgb(const std::string& pngPath, int& width, int& height)
    {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, pngPath.c_str()))
            return {};
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
            return {};
        width = int(image.width);
        height = int(image.height);
        return rgb;
    }
    // The share of a picture file's pixels that are black (1 for a file
    // that does not read): a frame of a program still starting is black.
    static double BlackShare(const std::string& pngPath)
    {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = ReadRgb(pngPath, width, height);
        if (rgb.empty())
            return 1.0;
        size_t black = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            black += rgb[i] < 8 && rgb[i + 1] < 8 && rgb[i + 2] < 8;
        return static_cast<double>(black) / static_cast<double>(rgb.size() / 3);
    }
};

namespace GoldenImageDetail
{
inline std::string PathOf(const std::string& name)
{
    return std::string(QUIL_TEST_DATA_DIR) + "/gx/" + name + ".png";
}

inline bool Updating()
{
    const char* value = std::getenv("QUIL_UPDATE_GOLDEN");
    return value && std::strcmp(value, "1") == 0;
}
}

inline ::testing::AssertionResult GoldenImage::Matches(const std::string& name, const std::vector<uint8_t>& rgb, int width,
                                                int height)
{
    const std::string path = GoldenImageDetail::PathOf(name);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (GoldenImageDetail::Updating()) {
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGB;
        if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
            return ::testing::AssertionFailure() << "cannot write " << path << ": " << image.message;
        return ::testing::AssertionSuccess();
    }
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << "cannot read " << path << " (QUIL_UPDATE_GOLDEN=1 makes it)";
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> expected(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "cannot decode " << path << ": " << image.message;
    if (int(image.width) != width || int(image.height) != height)
        return ::testing::AssertionFailure() << path << " is " << image.width << "x" << image.height << ", drawn "
                                             << width << "x" << height;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < expected.size(); i += 3) {
        if (std::memcmp(&expected[i], &rgb[i], 3) != 0) {
            if (differing++ == 0)
                first = i / 3;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ from " << path << ", the first at ("
                                         << first % width << ", " << first / width << ")";
}
