/*
 * Compares a drawn RGB picture byte for byte with a stored PNG, or rewrites that PNG when the
 * environment asks for it. Matches builds the path and then goes one of two ways. In update mode
 * it writes the pixels and succeeds without comparing; otherwise it decodes the stored file,
 * checks the size and counts the differing pixels.
 */
#include "tests/graphics/GoldenImage.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace
{
std::string PathOf(const std::string& name)
{
    return std::string(QUIL_TEST_DATA_DIR) + "/gx/" + name + ".png";
}

bool Updating()
{
    // An unset variable gives null, which must not reach strcmp. A value such as "true" still
    // compares; it has to be exactly "1".
    const char* value = std::getenv("QUIL_UPDATE_GOLDEN");
    return value && std::strcmp(value, "1") == 0;
}
} // namespace

::testing::AssertionResult GoldenImage::Matches(const std::string& name, const std::vector<uint8_t>& rgb, int width,
                                                int height)
{
    const std::string path = PathOf(name);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (Updating()) {
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGB;
        if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
            return ::testing::AssertionFailure() << "cannot write " << path << ": " << image.message;
        return ::testing::AssertionSuccess();
    }
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << "cannot read " << path << " (QUIL_UPDATE_GOLDEN=1 makes it)";
    // Has to stand before PNG_IMAGE_SIZE, which works from the format as well as the size just
    // read: a 4x2 picture gives 24 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> expected(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "cannot decode " << path << ": " << image.message;
    // Must precede the loop, which indexes rgb by the stored picture's length.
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
    // The pixel index becomes a column and a row: with width 4, index 6 is (2, 1).
    return ::testing::AssertionFailure() << differing << " pixels differ from " << path << ", the first at ("
                                         << first % width << ", " << first / width << ")";
}
