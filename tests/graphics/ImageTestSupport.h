#pragma once
#include "graphics/ImageData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ImageTestSupport
{
// The fixtures in tests/data/images, made by the imagefixtures tool.
inline std::string FixtureFolder() { return std::string(QUIL_TEST_DATA_DIR) + "/images"; }

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream stream(FixtureFolder() + "/" + name, std::ios::binary);
    EXPECT_TRUE(stream.good()) << "missing fixture " << name;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(const ImageData& image)
{
    return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetByteCount());
}

inline ImageData Make(ImageDataType type, uint16_t width, uint16_t height, const std::vector<uint8_t>& bytes)
{
    ImageData image;
    uint8_t* pixels = image.Init(uint32_t(bytes.size()), type, width, height);
    std::copy(bytes.begin(), bytes.end(), pixels);
    return image;
}

// Every prefix of a valid file, and the file with each byte of its first
// part flipped, must fail or load without touching memory outside the
// buffers (the sanitizer build checks that).
template <class Decode>
void ExpectCorruptionsFailCleanly(const std::string& bytes, Decode decode, size_t flipLimit = 256)
{
    for (size_t length = 0; length < bytes.size(); ++length) {
        ImageData image;
        EXPECT_FALSE(decode(bytes.substr(0, length), image)) << "a prefix of " << length << " bytes loaded";
    }
    for (size_t i = 0; i < std::min(bytes.size(), flipLimit); ++i) {
        std::string corrupt = bytes;
        corrupt[i] = char(corrupt[i] ^ 0xFF);
        ImageData image;
        decode(corrupt, image);
    }
}
}
