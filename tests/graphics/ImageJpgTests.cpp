/*
 * Exercises the JPEG codec in memory, with strings and string streams in place of files. Generated
 * pictures are encoded and decoded again, and stored fixtures are decoded directly. Since JPEG is
 * lossy, round trips are judged by type, size and the largest byte difference. The remaining tests
 * check that unsuitable images, a broken stream and damaged data make the codec return false.
 */
#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSaveJPG.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace ImageTestSupport;

namespace
{
bool DecodeJpg(const std::string& bytes, ImageData& image)
{
    return ImageDataLoadSaveJPG::Decode(bytes, "test.jpg", image);
}

int LargestDifference(const ImageData& a, const ImageData& b)
{
    // Walks b by the byte count of a, so b must be at least as long. The round-trip test asserts
    // equal counts before calling this.
    int largest = 0;
    for (uint32_t i = 0; i < a.GetByteCount(); ++i)
        largest = std::max(largest, std::abs(int(a.GetPixels()[i]) - int(b.GetPixels()[i])));
    return largest;
}

ImageData Gradient(ImageDataType type, uint16_t width, uint16_t height)
{
    const unsigned channels = type == IMAGE_DATA_GRAY ? 1 : 3;
    std::vector<uint8_t> bytes(size_t(width) * height * channels);
    // Adds 8 per column, 4 per row and 40 per channel. In a 16 pixel wide RGB image, byte 52 is
    // channel 1 of pixel 17, at column 1 and row 1: 8 + 4 + 40 = 52. At 16x8 the largest value is
    // 120 + 28 + 80 = 228, so nothing wraps past 255 into a sharp edge that JPEG would blur.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t((i / channels % width) * 8 + (i / channels / width) * 4 + i % channels * 40);
    return Make(type, width, height, bytes);
}

TEST(JpgCodecTest, ColourAndGreyRoundTripClosely)
{
    for (ImageDataType type : {IMAGE_DATA_RGB, IMAGE_DATA_GRAY}) {
        const ImageData original = Gradient(type, 16, 8);
        std::ostringstream stream;
        ASSERT_TRUE(ImageDataLoadSaveJPG::Encode(original, "out.jpg", stream));
        ImageData decoded;
        ASSERT_TRUE(DecodeJpg(stream.str(), decoded));
        EXPECT_EQ(decoded.GetDataType(), type);
        EXPECT_EQ(decoded.GetWidth(), 16);
        EXPECT_EQ(decoded.GetHeight(), 8);
        ASSERT_EQ(decoded.GetByteCount(), original.GetByteCount());
        EXPECT_LE(LargestDifference(original, decoded), 16);
    }
}

TEST(JpgCodecTest, FixturesDecode)
{
    ImageData colour;
    ASSERT_TRUE(DecodeJpg(ReadFixture("rgb.jpg"), colour));
    EXPECT_EQ(colour.GetDataType(), IMAGE_DATA_RGB);
    EXPECT_EQ(colour.GetWidth(), 16);
    ImageData grey;
    ASSERT_TRUE(DecodeJpg(ReadFixture("gray.jpg"), grey));
    EXPECT_EQ(grey.GetDataType(), IMAGE_DATA_GRAY);
    EXPECT_EQ(grey.GetByteCount(), 64u);
}

TEST(JpgCodecTest, FourChannelsAreWrittenAsUnknownColourSpace)
{
    // Four components of unknown colour space decode to a component count
    // the loader refuses, with its message, instead of ending the program.
    std::ostringstream stream;
    // 8 x 8 pixels of four channels take the 256 bytes given.
    ASSERT_TRUE(ImageDataLoadSaveJPG::Encode(Make(IMAGE_DATA_RGBA, 8, 8, std::vector<uint8_t>(256, 77)), "rgba.jpg",
                                             stream));
    // Capture starts after the encoding, so the text searched below comes from the decoder.
    testing::internal::CaptureStderr();
    ImageData decoded;
    EXPECT_FALSE(DecodeJpg(stream.str(), decoded));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid output component count 4"), std::string::npos);
}

TEST(JpgCodecTest, AFailedWriteIsReported)
{
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(ImageDataLoadSaveJPG::Encode(Gradient(IMAGE_DATA_RGB, 8, 8), "broken.jpg", broken));
    std::ostringstream stream;
    // This stream is good, so here the failure comes from the image, which has no pixels.
    EXPECT_FALSE(ImageDataLoadSaveJPG::Encode(ImageData(), "empty.jpg", stream));
}

TEST(JpgCodecTest, TruncatedAndCorruptedFilesFailCleanly)
{
    const std::string bytes = ReadFixture("gray.jpg");
    ExpectCorruptionsFailCleanly(bytes, DecodeJpg);
    ImageData image;
    // Just the start and end markers of a JPEG: well framed, but with no picture between them.
    EXPECT_FALSE(DecodeJpg("\xFF\xD8\xFF\xD9", image));
}
}
