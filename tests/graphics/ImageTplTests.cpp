#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveTPL.h"
#include "platform/host/TPLFile.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <gtest/gtest.h>

#include <array>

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
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFirstRow(HandMadeFile(c.format, c.width, 1, c.texels)), c.firstRow) << c.name;
}

// A compressed block's end colours are RGB565, widened to 8 bits by
// repeating their top bits; with c0 > c1 the texels between lie at
// (5 c0 + 3 c1) / 8 and (3 c0 + 5 c1) / 8 (rounded down), otherwise the
// third is the average and the fourth transparent with the average's colour.
Pixels ConsolePalette(uint16_t c0, uint16_t c1)
{
    const auto expand = [](uint16_t v) {
        const unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        return std::array<unsigned, 3>{r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
    };
    const std::array<unsigned, 3> a = expand(c0), b = expand(c1);
    Pixels palette;
    for (int entry = 0; entry < 4; ++entry) {
        for (int c = 0; c < 3; ++c) {
            const unsigned values[4] = {a[c], b[c], c0 > c1 ? (5 * a[c] + 3 * b[c]) >> 3 : (a[c] + b[c]) >> 1,
                                        c0 > c1 ? (3 * a[c] + 5 * b[c]) >> 3 : (a[c] + b[c]) >> 1};
            palette.push_back(uint8_t(values[entry]));
        }
        palette.push_back(entry == 3 && c0 <= c1 ? 0 : 255);
    }
    return palette;
}

TEST(TplReaderTest, CompressedBlocksDecodeAsTheConsolesHardwareDoes)
{
    const std::pair<uint16_t, uint16_t> ends[] = {
        {0xF800, 0x001F},  // red to blue, four colours
        {0xFFFF, 0x0000},  // white to black: the widest spread
        {0x7BEF, 0x39E7},  // greys that round differently at 3/8 and 5/8
        {0x8410, 0x8411},  // nearly equal, four colours
        {0x001F, 0xF800},  // blue then red: three colours and transparent
        {0x1234, 0xFEDC},  // three colours, odd sums
        {0x5555, 0x5555},  // equal ends: three colours
    };
    for (const auto& [c0, c1] : ends) {
        // First row of the first 4x4 block: the texels take entries 0, 1, 2, 3.
        const std::string file = HandMadeFile(
            14, 4, 1, Block(32, {{0, uint8_t(c0 >> 8)}, {1, uint8_t(c0)}, {2, uint8_t(c1 >> 8)}, {3, uint8_t(c1)}, {4, 0x1B}}));
        EXPECT_EQ(DecodeFirstRow(file), ConsolePalette(c0, c1)) << std::hex << c0 << " " << c1;
    }
}

// The writer's end colours for a block, and the texels they decode to.
Pixels RoundTrip(const Pixels& texels, uint16_t width, uint16_t height)
{
    const std::string file = TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_CMPR), texels.data(), width, height);
    TPLFile tpl;
    EXPECT_TRUE(tpl.Bind(file.data(), file.size()));
    Pixels rgba;
    uint32_t w = 0, h = 0;
    tpl.DecodeLevel(0, 0, rgba, w, h);
    return rgba;
}

TEST(TplWriterTest, CompressedBlocksFindEndsBeyondTheirTexels)
{
    // Only the two colours between c0 and c1 appear: taking the block's own
    // extremes as ends would miss them; the writer finds the real ends.
    const Pixels palette = ConsolePalette(0xF81F, 0x07E0);
    Pixels texels;
    for (int i = 0; i < 16; ++i)
        texels.insert(texels.end(), palette.begin() + (i % 3 ? 8 : 12), palette.begin() + (i % 3 ? 12 : 16));
    EXPECT_EQ(RoundTrip(texels, 4, 4), texels);
}

TEST(TplWriterTest, TransparentTexelsKeepTheColourAroundThem)
{
    // White ink on transparent white, as a glyph page: the transparent
    // texels decode white, not black, so filtering leaves no dark fringe.
    Pixels texels;
    for (int i = 0; i < 64; ++i)
        texels.insert(texels.end(), {255, 255, 255, uint8_t(i % 3 == 0 ? 255 : 0)});
    const Pixels decoded = RoundTrip(texels, 8, 8);
    ASSERT_EQ(decoded.size(), texels.size());
    for (size_t i = 0; i < decoded.size(); i += 4) {
        EXPECT_EQ(Pixels(decoded.begin() + i, decoded.begin() + i + 3), (Pixels{255, 255, 255})) << i / 4;
        EXPECT_EQ(decoded[i + 3], texels[i + 3]) << i / 4;
    }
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

// A table listing one texture many times (a header kept for each) and a
// texture decoding past the pictures' cap are refused naming the file; the
// largest of each still loads.
TEST(TplLoaderTest, TablesAndDecodedSizesPastTheirBoundsAreRefusedNamingTheFile)
{
    const auto listedTimes = [](uint32_t count) {
        std::string file = HandMadeFile(1, 8, 4, Pixels(32, 1));
        Put32(file, 4, count);
        Put32(file, 8, uint32_t(file.size()));
        for (uint32_t i = 0; i < count; ++i)
            file += std::string("\x00\x00\x00\x14\x00\x00\x00\x00", 8);
        return file;
    };
    const auto square = [](uint16_t side) {
        std::string file = HandMadeFile(0, side, side, {});
        file.resize(file.size() + size_t(side) * side / 2);
        return file;
    };
    const struct
    {
        const char* name;
        bool listed;
        uint32_t count;
        const char* refusal;
    } cases[] = {
        {"the most textures", true, TPLFile::MAX_TEXTURES, nullptr},
        {"one texture more", true, TPLFile::MAX_TEXTURES + 1,
         "'test.tpl' is not a usable texture file: its table lists 1025 textures, more than the 1024"},
        {"2048 x 2048 (16 MiB decoded)", false, 2048, nullptr},
        {"4096 x 4096 (64 MiB decoded)", false, 4096, "'test.tpl' is too large (4096 by 4096 pixels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.listed ? listedTimes(c.count) : square(uint16_t(c.count));
        testing::internal::CaptureStderr();
        ImageData image;
        EXPECT_EQ(LoadTpl(file, image), c.refusal == nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.refusal) {
            EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
        }
    }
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
