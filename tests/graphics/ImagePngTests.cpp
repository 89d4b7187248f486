/*
 * Exercises the PNG codec in memory, with strings and string streams in place of files. Fixtures
 * of different colour types and depths are decoded and compared with exact pixel lists, and small
 * images are written and read back without loss. Further tests separate a library warning, which
 * must not stop a load, from cases that must return false: unwritable images, a broken stream,
 * oversized headers and truncated files.
 */
#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSavePNG.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ImageTestSupport;

namespace
{
using Pixels = std::vector<uint8_t>;

bool DecodePng(const std::string& bytes, ImageData& image)
{
    return ImageDataLoadSavePNG::Decode(bytes, "test.png", image);
}

TEST(PngCodecTest, EveryColourTypeAndDepthArrivesAsEightBitPixels)
{
    struct Case
    {
        const char* fixture;
        ImageDataType type;
        uint16_t width;
        Pixels pixels;
    };
    // The height is not listed but follows from the pixels: six grey bytes at width 3 make two
    // rows. A palette picture arrives as RGB, or as RGBA when it carries transparency; one-bit
    // grey is stretched to 0 and 255, and a 16-bit sample becomes one byte.
    const Case cases[] = {
        {"gray8.png", IMAGE_DATA_GRAY, 3, {0, 50, 100, 150, 200, 250}},
        {"rgb8.png", IMAGE_DATA_RGB, 2, {10, 20, 30, 40, 50, 60}},
        {"rgba8.png", IMAGE_DATA_RGBA, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"grayalpha8.png", IMAGE_DATA_GRAY_ALPHA, 2, {9, 99, 200, 0}},
        {"palette.png", IMAGE_DATA_RGB, 4, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0}},
        {"palette_trns.png", IMAGE_DATA_RGBA, 4,
         {255, 0, 0, 128, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255, 0, 0}},
        {"rgb16.png", IMAGE_DATA_RGB, 1, {0x12, 0xAB, 0xFF}},
        {"gray1.png", IMAGE_DATA_GRAY, 8, {255, 0, 255, 255, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        ImageData image;
        ASSERT_TRUE(DecodePng(ReadFixture(c.fixture), image)) << c.fixture;
        EXPECT_EQ(image.GetDataType(), c.type) << c.fixture;
        EXPECT_EQ(image.GetWidth(), c.width) << c.fixture;
        EXPECT_EQ(Bytes(image), c.pixels) << c.fixture;
    }
}

TEST(PngCodecTest, ALibraryWarningDoesNotFailTheLoad)
{
    testing::internal::CaptureStderr();
    ImageData image;
    const bool loaded = DecodePng(ReadFixture("iccp_warning.png"), image);
    // Fetching the log also ends the capture, so it is done before the checks, which print it on
    // failure.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Bytes(image), (Pixels{10, 20, 30, 40, 50, 60}));
    EXPECT_NE(log.find("Encountered libpng warning"), std::string::npos) << log;
}

TEST(PngCodecTest, WrittenImagesReadBack)
{
    // Each byte list is exactly width x height x channels long: the grey-alpha image has 1 x 2
    // pixels of two bytes.
    const ImageData images[] = {
        Make(IMAGE_DATA_GRAY, 2, 2, {1, 2, 3, 4}),
        Make(IMAGE_DATA_GRAY_ALPHA, 1, 2, {1, 2, 3, 4}),
        Make(IMAGE_DATA_RGB, 2, 1, {1, 2, 3, 4, 5, 6}),
        Make(IMAGE_DATA_RGBA, 1, 1, {1, 2, 3, 4}),
    };
    for (const ImageData& original : images) {
        std::ostringstream stream;
        ASSERT_TRUE(ImageDataLoadSavePNG::Encode(original, "out.png", stream));
        ImageData decoded;
        ASSERT_TRUE(DecodePng(stream.str(), decoded));
        EXPECT_EQ(decoded.GetDataType(), original.GetDataType());
        EXPECT_EQ(decoded.GetWidth(), original.GetWidth());
        EXPECT_EQ(decoded.GetHeight(), original.GetHeight());
        EXPECT_EQ(Bytes(decoded), Bytes(original));
    }
}

TEST(PngCodecTest, WritingFailsForUnwritableImagesAndStreams)
{
    std::ostringstream stream;
    EXPECT_FALSE(ImageDataLoadSavePNG::Encode(ImageData(), "empty.png", stream));
    // The same four bytes at 1x1 are written without trouble as RGBA in the test above, so it is
    // the type that is refused.
    EXPECT_FALSE(ImageDataLoadSavePNG::Encode(Make(IMAGE_DATA_TPL, 1, 1, {1, 2, 3, 4}), "tpl.png", stream));

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(ImageDataLoadSavePNG::Encode(Make(IMAGE_DATA_GRAY, 1, 1, {1}), "broken.png", broken));
}

TEST(PngCodecTest, HugeDimensionsAreRefusedBeforeDecoding)
{
    // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, highest byte
    // first, so 0, 1, 0, 0 reads as 65536. That is one more than the 16-bit width of an ImageData
    // can hold.
    std::string bytes = ReadFixture("rgb8.png");
    // Width 65536 and height 1 in the header chunk (its checksum is not
    // reached: the size is refused first).
    bytes[16] = 0, bytes[17] = 1, bytes[18] = 0, bytes[19] = 0;
    ImageData image;
    EXPECT_FALSE(DecodePng(bytes, image));
    // Bytes 16 and 19 are still zero from above, so the width now reads 0x1000. Each side is
    // acceptable alone; the refusal has to come from the two together.
    bytes[17] = 0, bytes[18] = 0x10;  // 4096 x 1 fits
    bytes[20] = 0, bytes[21] = 0, bytes[22] = 0x10, bytes[23] = 0;  // 4096 x 4096 does not
    EXPECT_FALSE(DecodePng(bytes, image));
}

TEST(PngCodecTest, TruncatedAndCorruptedFilesFailCleanly)
{
    // The three fixtures take different ways through the decoder: plain RGBA, a palette with
    // transparency, and grey packed eight pixels to a byte.
    for (const char* fixture : {"rgba8.png", "palette_trns.png", "gray1.png"})
        ExpectCorruptionsFailCleanly(ReadFixture(fixture), DecodePng);
}
}
