/*
 * Exercises the TGA codec in memory, through string streams. Fixtures and written images check the
 * row order, the blue-green-red storage order and the run-length packets against exact bytes.
 * Headers built by hand then claim sizes, depths or lengths that do not fit the data after them,
 * and the decoder must refuse them or, for an overlong run, stop at the end of the image.
 */
#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveTGA.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ImageTestSupport;

namespace
{
using Pixels = std::vector<uint8_t>;

bool DecodeTga(const std::string& bytes, ImageData& image)
{
    // This decoder reads from a stream, so the bytes are wrapped to give the function the form
    // that ExpectCorruptionsFailCleanly calls.
    std::istringstream stream(bytes);
    return ImageDataLoadSaveTGA::Decode(stream, "test.tga", image);
}

TEST(TgaCodecTest, FixturesDecodeTopRowFirstInRedGreenBlueOrder)
{
    struct Case
    {
        const char* fixture;
        ImageDataType type;
        uint16_t width;
        Pixels pixels;
    };
    // The files hold blue first, so stored bytes 1, 2, 3 are expected as 3, 2, 1; the alpha in
    // rgba32.tga stays last.
    const Case cases[] = {
        // Stored bottom row first: 1, 2, 3 is the bottom row.
        {"bottomup24.tga", IMAGE_DATA_RGB, 1, {6, 5, 4, 3, 2, 1}},
        {"topdown24.tga", IMAGE_DATA_RGB, 1, {3, 2, 1, 6, 5, 4}},
        // A run packet of two pixels, then a raw packet of one.
        {"rle24.tga", IMAGE_DATA_RGB, 3, {3, 2, 1, 3, 2, 1, 9, 8, 7}},
        {"rle8gray.tga", IMAGE_DATA_GRAY, 4, {42, 42, 42, 42}},
        {"rgba32.tga", IMAGE_DATA_RGBA, 1, {30, 20, 10, 40}},
    };
    for (const Case& c : cases) {
        ImageData image;
        ASSERT_TRUE(DecodeTga(ReadFixture(c.fixture), image)) << c.fixture;
        EXPECT_EQ(image.GetDataType(), c.type) << c.fixture;
        EXPECT_EQ(image.GetWidth(), c.width) << c.fixture;
        EXPECT_EQ(Bytes(image), c.pixels) << c.fixture;
    }
}

TEST(TgaCodecTest, ColourMappedFilesAreRefusedWithTheMessage)
{
    testing::internal::CaptureStderr();
    ImageData image;
    EXPECT_FALSE(DecodeTga(ReadFixture("colormapped.tga"), image));
    // Matched to the letter, with the double space and the closing full stop, so rewording the
    // message in the loader breaks this test.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "is not valid.  Probably because it is RLE compressed and we don't support it!."),
              std::string::npos);
}

std::string Header(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor)
{
    // The 18 byte TGA header: the image type is at byte 2, and width and height start at bytes 12
    // and 14, low byte first. A width of 4000 (0x0FA0) is stored as A0, 0F. Byte 0, the length of
    // the image ID, stays zero.
    const char bytes[18] = {0, 0, char(type), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8),
                            char(depth), char(descriptor)};
    // The length is given because the header contains zero bytes, which would otherwise end the
    // string early.
    return std::string(bytes, sizeof bytes);
}

TEST(TgaCodecTest, InconsistentFilesAreRefusedOrClamped)
{
    ImageData image;
    // Pixel depths that are not whole bytes of 1 to 4.
    EXPECT_FALSE(DecodeTga(Header(2, 1, 1, 0, 32), image));
    EXPECT_FALSE(DecodeTga(Header(2, 1, 1, 12, 32) + "ab", image));
    EXPECT_FALSE(DecodeTga(Header(2, 1, 1, 40, 32) + "abcde", image));
    // No pixels, or more than the file can hold.
    EXPECT_FALSE(DecodeTga(Header(3, 0, 5, 8, 32), image));
    // Claims 4294836225 pixels with a single byte of data, so the size has to be held against the
    // file's length.
    EXPECT_FALSE(DecodeTga(Header(3, 65535, 65535, 8, 32) + "x", image));
    // Type 11 is run-length grey. The one packet, 0xFF, repeats its value 128 times, far short of
    // 16 million pixels.
    EXPECT_FALSE(DecodeTga(Header(11, 4000, 4000, 8, 32) + "\xFF\x01", image));
    // A run that reaches past the image fills only the image.
    ASSERT_TRUE(DecodeTga(Header(11, 2, 1, 8, 32) + "\xFF\x07", image));
    // The packet offers 128 pixels of value 7 to an image of two.
    EXPECT_EQ(Bytes(image), (Pixels{7, 7}));
    // An image ID longer than the file.
    std::string withId = Header(3, 1, 1, 8, 32) + "x";
    // Byte 0 now announces an image ID of 100 bytes, while one byte follows the header.
    withId[0] = 100;
    EXPECT_FALSE(DecodeTga(withId, image));
}

TEST(TgaCodecTest, WrittenImagesDeclareTheirLayoutAndReadBack)
{
    std::ostringstream stream;
    const ImageData rgba = Make(IMAGE_DATA_RGBA, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(ImageDataLoadSaveTGA::Encode(rgba, "out.tga", stream));
    const std::string bytes = stream.str();
    // The header plus two pixels of four bytes: nothing is written after the pixels.
    ASSERT_EQ(bytes.size(), 18u + 8u);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[16], 32);
    // 32 marks the top row as first, and 8 is the number of alpha bits per pixel.
    EXPECT_EQ(bytes[17], 40);
    EXPECT_EQ(bytes.substr(18), std::string("\x03\x02\x01\x04\x07\x06\x05\x08", 8));

    // The grey image is one pixel wide and two high, so rows written in one order and read in the
    // other would show up as 8, 9.
    for (const ImageData& original : {rgba, Make(IMAGE_DATA_GRAY, 1, 2, {9, 8}), Make(IMAGE_DATA_RGB, 1, 1, {1, 2, 3}),
                                      Make(IMAGE_DATA_GRAY_ALPHA, 1, 1, {5, 6})}) {
        std::ostringstream out;
        ASSERT_TRUE(ImageDataLoadSaveTGA::Encode(original, "out.tga", out));
        ImageData decoded;
        ASSERT_TRUE(DecodeTga(out.str(), decoded));
        EXPECT_EQ(decoded.GetDataType(), original.GetDataType());
        EXPECT_EQ(Bytes(decoded), Bytes(original));
    }
}

TEST(TgaCodecTest, AFailedWriteIsReported)
{
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    // The image itself is valid, so the failure can only come from the stream.
    EXPECT_FALSE(ImageDataLoadSaveTGA::Encode(Make(IMAGE_DATA_GRAY, 1, 1, {1}), "broken.tga", broken));
}

TEST(TgaCodecTest, TruncatedAndCorruptedFilesFailCleanly)
{
    // Covers raw pixels, run-length colour and run-length grey. Each shortened copy must be
    // refused, even one that lacks just the last byte.
    for (const char* fixture : {"bottomup24.tga", "rle24.tga", "rle8gray.tga"})
        ExpectCorruptionsFailCleanly(ReadFixture(fixture), DecodeTga);
}
}
