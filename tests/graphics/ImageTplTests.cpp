#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveTPL.h"
#include "platform/host/TPLFile.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <gtest/gtest.h>

using namespace ImageTestSupport;

namespace
{
using Pixels = std::vector<uint8_t>;

void Put32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char(value >> (24 - 8 * i));
}

// A file laid out by hand from the format's description: header, table,
// one texture header at 0x14, texels at 0x40.
std::string HandMadeFile(uint32_t format, uint16_t width, uint16_t height, const Pixels& texels,
                         uint8_t maxLOD = 0)
{
    std::string file(0x40, '\0');
    Put32(file, 0, 0x0020AF30);
    Put32(file, 4, 1);
    Put32(file, 8, 0x0C);
    Put32(file, 0x0C, 0x14);
    Put32(file, 0x14, uint32_t(height) << 16 | width);
    Put32(file, 0x18, format);
    Put32(file, 0x1C, 0x40);
    file[0x14 + 34] = char(maxLOD);
    file.append(texels.begin(), texels.end());
    return file;
}

Pixels DecodeFirstRow(const std::string& file, unsigned level = 0)
{
    TPLFile tpl;
    EXPECT_TRUE(tpl.Bind(file.data(), file.size())) << tpl.GetError();
    Pixels rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(tpl.DecodeLevel(0, level, rgba, width, height));
    rgba.resize(size_t(width) * 4);
    return rgba;
}

Pixels Block(size_t size, std::initializer_list<std::pair<size_t, uint8_t>> bytes)
{
    Pixels block(size, 0);
    for (const auto& [at, value] : bytes)
        block[at] = value;
    return block;
}

TEST(TplReaderTest, EachFormatDecodesAsDescribed)
{
    struct Case
    {
        const char* name;
        uint32_t format;
        uint16_t width;
        Pixels texels;
        Pixels firstRow;
    };
    const Case cases[] = {
        {"I4", 0, 2, Block(32, {{0, 0x1F}}), {17, 17, 17, 17, 255, 255, 255, 255}},
        {"I8", 1, 2, Block(32, {{0, 0x40}, {1, 0x80}}), {64, 64, 64, 64, 128, 128, 128, 128}},
        {"IA4", 2, 1, Block(32, {{0, 0xA5}}), {0x55, 0x55, 0x55, 0xAA}},
        {"IA8", 3, 1, Block(32, {{0, 0x80}, {1, 0x33}}), {0x33, 0x33, 0x33, 0x80}},
        {"RGB565", 4, 4, Block(32, {{0, 0xF8}, {2, 0x07}, {3, 0xE0}, {5, 0x1F}, {6, 0x84}, {7, 0x10}}),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0x84, 0x82, 0x84, 255}},
        {"RGB5A3", 5, 3, Block(32, {{0, 0xFC}, {2, 0x3F}, {4, 0x7F}, {5, 0xFF}}),
         {255, 0, 0, 255, 255, 0, 0, 0x6D, 255, 255, 255, 255}},
        {"RGBA8", 6, 2, Block(64, {{0, 0x11}, {1, 0x22}, {32, 0x33}, {33, 0x44}, {2, 0x55}, {3, 0x66}, {34, 0x77}, {35, 0x88}}),
         {0x22, 0x33, 0x44, 0x11, 0x66, 0x77, 0x88, 0x55}},
        // Four colours (c0 > c1): red, blue and two thirds between; the
        // fifth pixel lies in the second 4x4 block, all green.
        {"CMPR", 14, 5, Block(32, {{0, 0xF8}, {3, 0x1F}, {4, 0x1B}, {8, 0x07}, {9, 0xE0}}),
         {255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255, 0, 255, 0, 255}},
        // Three colours (c0 <= c1): the midpoint, then transparent black.
        {"CMPR transparent", 14, 4, Block(32, {{1, 0x1F}, {2, 0xF8}, {4, 0x1B}}),
         {0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFirstRow(HandMadeFile(c.format, c.width, 1, c.texels)), c.firstRow) << c.name;
}

TEST(TplReaderTest, SmallerLevelsFollowTheFirst)
{
    // 8 x 4 I8: level 0 is one block, level 1 (4 x 2) one more.
    Pixels texels(64, 0);
    texels[32] = 0x99;
    const std::string file = HandMadeFile(1, 8, 4, texels, 1);
    TPLFile tpl;
    ASSERT_TRUE(tpl.Bind(file.data(), file.size()));
    EXPECT_EQ(tpl.Get(0)->levelCount, 2u);
    EXPECT_EQ(DecodeFirstRow(file, 1), (Pixels{0x99, 0x99, 0x99, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Without the second level's texels the file is refused.
    const std::string short_ = file.substr(0, file.size() - 1);
    EXPECT_FALSE(tpl.Bind(short_.data(), short_.size()));
}

TEST(TplReaderTest, InconsistentFilesAreRefused)
{
    const std::string good = HandMadeFile(1, 8, 4, Pixels(32, 1));
    struct Case
    {
        const char* name;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"magic", 0, 0x0020AF31},        {"no texture", 4, 0},
        {"huge count", 4, 0x20000000},   {"table outside", 8, 0xFFFFFFF0},
        {"header outside", 0x0C, 0x50},  {"palette format", 0x18, 8},
        {"unknown format", 0x18, 7},     {"texels outside", 0x1C, 0x41},
        {"texel offset wraps", 0x1C, 0xFFFFFFFF}, {"no pixels", 0x14, 0x00000008},
        {"levels past the data", 0x14 + 32, 0x00000200},  // max LOD 2
        {"minimum above maximum", 0x14 + 32, 0x00010000},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        Put32(bad, c.at, c.value);
        TPLFile tpl;
        EXPECT_FALSE(tpl.Bind(bad.data(), bad.size())) << c.name;
        EXPECT_FALSE(tpl.GetError().empty()) << c.name;
        EXPECT_EQ(tpl.Get(0), nullptr) << c.name;
    }
}

bool LoadTpl(const std::string& bytes, ImageData& image)
{
    return ImageDataLoadSaveTPL::LoadFromBytes(bytes, "test.tpl", image);
}

TEST(TplLoaderTest, HoldsTheWholeFileWithTheFirstTexturesSize)
{
    const std::string file = ReadFixture("cmpr.tpl");
    ImageData image;
    ASSERT_TRUE(LoadTpl(file, image));
    EXPECT_EQ(image.GetDataType(), IMAGE_DATA_TPL);
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 6);
    EXPECT_EQ(Bytes(image), Pixels(file.begin(), file.end()));
}

TEST(TplLoaderTest, ABadFileIsRefusedWithARedLine)
{
    testing::internal::CaptureStderr();
    ImageData image;
    EXPECT_FALSE(LoadTpl(std::string("\x00\x20\xAF\x30", 4), image));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'test.tpl' is not a usable texture file"), std::string::npos) << log;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(LoadTpl("", image));
}

TEST(TplLoaderTest, TruncatedAndCorruptedFilesFailCleanly)
{
    for (const char* fixture : {"i4.tpl", "rgba8.tpl", "cmpr.tpl"}) {
        const std::string bytes = ReadFixture(fixture);
        ExpectCorruptionsFailCleanly(bytes, LoadTpl, 0x40);
        // A corrupted header that still binds must decode within its buffer.
        for (size_t i = 0; i < 0x40; ++i) {
            std::string corrupt = bytes;
            corrupt[i] = char(corrupt[i] ^ 0x01);
            TPLFile tpl;
            Pixels rgba;
            uint32_t width = 0;
            uint32_t height = 0;
            if (tpl.Bind(corrupt.data(), corrupt.size()))
                tpl.DecodeLevel(0, 0, rgba, width, height);
        }
    }
}

}
