/*
 * Runs the built imagetool as a separate process through the shell and checks the textures it
 * writes. For good input, a test writes a PNG into a temporary folder, runs the tool there, reads
 * the result back with TPLFile and compares the decoded pixels with the source. Refusals are
 * judged by the exit status and by the files left behind. The folder belongs to the fixture, so
 * file names need to be distinct only within one test.
 */
#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSavePNG.h"
#include "platform/host/TPLFile.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ImageTestSupport;

namespace
{
namespace fs = std::filesystem;
using Pixels = std::vector<uint8_t>;

// The image tool is built beside the game.
std::string ToolPath() { return (fs::path(QUIL_ZAREL3_PATH).parent_path() / "imagetool").string(); }

class ImageToolTest : public testing::Test
{
protected:
    void WritePng(const std::string& name, const ImageData& image)
    {
        std::ostringstream png;
        ASSERT_TRUE(ImageDataLoadSavePNG::Encode(image, name, png));
        m_folder.Write(name, png.str());
    }

    // Changes into the test's folder first, so arguments can name files without a path; they go in
    // unquoted for the shell to split. If cd fails, the tool is not run and the status is not 0.
    // Callers compare the result with 0 alone, as the other values of std::system depend on the
    // platform.
    int Run(const std::string& arguments)
    {
        const std::string command = "cd '" + m_folder.Path().string() + "' && '" + ToolPath() + "' " + arguments +
                                    " 2>/dev/null";
        return std::system(command.c_str());
    }

    // The texture's first level as RGBA.
    Pixels Decode(const std::string& name, uint32_t expectedFormat)
    {
        const std::string bytes = m_folder.Read(name);
        TPLFile tpl;
        // EXPECT is used because gtest's fatal ASSERT macros do not compile in a function that
        // returns a value.
        EXPECT_TRUE(tpl.Bind(bytes.data(), bytes.size())) << name << ": " << tpl.GetError();
        if (!tpl.Get(0))
            return {};
        EXPECT_EQ(tpl.Get(0)->format, expectedFormat) << name;
        Pixels rgba;
        uint32_t width = 0;
        uint32_t height = 0;
        tpl.DecodeLevel(0, 0, rgba, width, height);
        return rgba;
    }

    FileTestSupport::TempFolder m_folder;
};

// 12 x 6 with every channel varying; alpha is opaque in the first rows.
ImageData ColourPicture()
{
    Pixels bytes(12 * 6 * 4);
    for (size_t i = 0; i < 72; ++i) {
        // Red runs from 0 to 231 along a row, green from 0 to 250 down the rows, blue from 255
        // down to 42. Alpha starts at 72 on pixel 24 and passes 128 at pixel 43 (129), so both
        // sides of the half-opaque limit occur.
        bytes[4 * i] = uint8_t(i % 12 * 21);
        bytes[4 * i + 1] = uint8_t(i / 12 * 50);
        bytes[4 * i + 2] = uint8_t(255 - i * 3);
        bytes[4 * i + 3] = i < 24 ? 255 : uint8_t(i * 3);
    }
    return Make(IMAGE_DATA_RGBA, 12, 6, bytes);
}

// Over the pixels that are at least half opaque in a: the compressed
// format makes the others transparent black.
int LargestDifference(const Pixels& a, const Pixels& b, int channel)
{
    int largest = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
        if (channel == 3 || a[i + 3] >= 128)
            largest = std::max(largest, std::abs(int(a[i + channel]) - int(b[i + channel])));
    return largest;
}

TEST_F(ImageToolTest, EachFormatRoundTripsWithinItsPrecision)
{
    const ImageData picture = ColourPicture();
    WritePng("picture.png", picture);
    const Pixels original = Bytes(picture);
    struct Case
    {
        const char* format;
        uint32_t value;
        int colourTolerance;
        int alphaTolerance;
    };
    // Tolerances follow from the bits kept: RGB5A3 holds a translucent pixel's colours in 4 bits,
    // steps of 17, so at most 8.5 off, and its alpha in 3 bits, steps of about 36, so about 18
    // off. An alpha tolerance of 255 accepts any value.
    const Case cases[] = {
        {"RGBA8", TPL_FORMAT_RGBA8, 0, 0},
        {"RGB5A3", TPL_FORMAT_RGB5A3, 9, 19},
        {"RGB565", TPL_FORMAT_RGB565, 4, 255},
        {"CMPR", TPL_FORMAT_CMPR, 80, 255},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(std::string("--format ") + c.format + " picture.png out.tpl"), 0) << c.format;
        const Pixels decoded = Decode("out.tpl", c.value);
        ASSERT_EQ(decoded.size(), original.size()) << c.format;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LE(LargestDifference(original, decoded, channel), c.colourTolerance) << c.format;
        EXPECT_LE(LargestDifference(original, decoded, 3), c.alphaTolerance) << c.format;

        // Quantising again changes nothing: the tool keeps what it was given.
        const std::string again = TPLWriter::Write(*FindTPLFormatInfo(c.value), decoded.data(), 12, 6);
        // A decoded pixel is already a value these formats can hold, so writing it again gives the
        // same bytes. CMPR is not held to this, as its end colours are chosen afresh for each
        // block.
        if (c.value != TPL_FORMAT_CMPR) {
            EXPECT_EQ(again, m_folder.Read("out.tpl")) << c.format;
        }
    }
}

// No --format is given, so the tool chooses by the PNG's channels: grey alone gives I8, grey with
// alpha IA8. I8 decodes its one value into all four channels, so 77 comes back with alpha 77.
TEST_F(ImageToolTest, GreyPicturesBecomeIntensityTextures)
{
    WritePng("grey.png", Make(IMAGE_DATA_GRAY, 3, 1, {0, 77, 255}));
    ASSERT_EQ(Run("grey.png grey.tpl"), 0);
    EXPECT_EQ(Decode("grey.tpl", TPL_FORMAT_I8), (Pixels{0, 0, 0, 0, 77, 77, 77, 77, 255, 255, 255, 255}));

    WritePng("greyalpha.png", Make(IMAGE_DATA_GRAY_ALPHA, 2, 1, {10, 20, 30, 40}));
    ASSERT_EQ(Run("greyalpha.png greyalpha.tpl"), 0);
    EXPECT_EQ(Decode("greyalpha.tpl", TPL_FORMAT_IA8), (Pixels{10, 10, 10, 20, 30, 30, 30, 40}));
}

TEST_F(ImageToolTest, CompressedBlocksOfTwoColoursAreExact)
{
    // Colours that RGB565 holds exactly, two per 4 x 4 block.
    Pixels bytes(8 * 4 * 4);
    for (size_t i = 0; i < 32; ++i) {
        // The two blocks get different patterns: in the first row the left one has red at 0 and 3,
        // the right one at 4 and 6.
        const bool first = (i % 8 < 4) ? (i % 3 == 0) : (i % 2 == 0);
        const Pixels colour = first ? Pixels{255, 0, 0, 255} : Pixels{0, 0, 255, 255};
        std::copy(colour.begin(), colour.end(), bytes.begin() + 4 * i);
    }
    WritePng("blocks.png", Make(IMAGE_DATA_RGBA, 8, 4, bytes));
    ASSERT_EQ(Run("--format cmpr blocks.png blocks.tpl"), 0);
    EXPECT_EQ(Decode("blocks.tpl", TPL_FORMAT_CMPR), bytes);
}

TEST_F(ImageToolTest, SplitAlphaWritesAnOpaqueColourTextureAndItsAlphaCompanion)
{
    const ImageData picture = ColourPicture();
    WritePng("ball.png", picture);
    ASSERT_EQ(Run("--split-alpha --format RGB565 ball.png ball.tpl"), 0);

    const Pixels colour = Decode("ball.tpl", TPL_FORMAT_RGB565);
    const Pixels alpha = Decode("ball_alpha.tpl", TPL_FORMAT_I8);
    const Pixels original = Bytes(picture);
    ASSERT_EQ(alpha.size(), original.size());
    for (size_t i = 0; i < original.size(); i += 4) {
        EXPECT_EQ(colour[i + 3], 255);
        EXPECT_EQ(alpha[i + 1], original[i + 3]);  // the renderer reads the companion's green
    }

    // Without an alpha channel there is nothing to split off, so only the colour texture is
    // written.
    WritePng("opaque.png", Make(IMAGE_DATA_RGB, 1, 1, {1, 2, 3}));
    ASSERT_EQ(Run("--split-alpha opaque.png opaque.tpl"), 0);
    EXPECT_TRUE(fs::exists(m_folder.Path() / "opaque.tpl"));
    EXPECT_FALSE(fs::exists(m_folder.Path() / "opaque_alpha.tpl"));
}

// The check at the end covers the runs that name out.tpl: a refusal must not leave an output file
// behind.
TEST_F(ImageToolTest, BadInputIsRefused)
{
    m_folder.Write("broken.png", "not a picture");
    EXPECT_NE(Run("broken.png out.tpl"), 0);
    EXPECT_NE(Run("missing.png out.tpl"), 0);
    EXPECT_NE(Run("--format C8 broken.png out.tpl"), 0);
    EXPECT_NE(Run("only-one-name.png"), 0);
    EXPECT_FALSE(fs::exists(m_folder.Path() / "out.tpl"));
}
}
