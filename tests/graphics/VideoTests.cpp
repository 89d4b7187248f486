/*
 * Checks how console settings turn into a video mode, how the two frame buffers are swapped, how
 * pixels are packed, and which frames are written out as pictures. The fixture tests share
 * process-wide host settings, so these are reloaded around each test. WiiVideoDevice looks at the
 * settings while it is constructed, so a test changes them first and creates the device
 * afterwards. The retrace count serves as the clock: tests compare it before and after a call to
 * see whether the video interface was touched.
 */
#include "graphics/VideoDevice.h"
#include "graphics/VideoMode.h"
#include "platform/host/DisplayBufferFormat.h"
#include "platform/host/HostFrameDumper.h"
#include "platform/host/HostSystemConfig.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/SystemConfiguration.h"
#include "platform/host/VideoInterface.h"
#include "platform/wii/WiiVideoDevice.h"
#include "platform/wii/WiiVideoMode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Every test starts from the console's defaults and never waits for real retraces.
class VideoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Discards settings left by an earlier test. Reload reads the QUIL_ environment variables,
        // so the defaults expected below hold only while those are unset.
        HostSystemConfig::Get().Reload();
        HostTimeBase::SetVirtualTime(true);
    }
    void TearDown() override { HostSystemConfig::Get().Reload(); }

    // Must run before a WiiVideoDevice is constructed, as the constructor is where the TV format
    // is examined.
    static void Configure(unsigned int format, bool widescreen, bool progressive, bool digitalCable)
    {
        HostSystemConfig& config = HostSystemConfig::Get();
        config.SetTvFormat(format);
        config.SetWidescreen(widescreen);
        config.SetProgressiveOn(progressive);
        config.SetDigitalCableConnected(digitalCable);
    }
};

TEST_F(VideoTest, TheConsoleSettingsPickOneModeWithItsPixelAspect)
{
    // The scan mode and the progressive flag are separate fields because they can disagree: PAL
    // with progressive and the cable on keeps VI_INTERLACE, yet the device reports itself
    // progressive.
    struct Case
    {
        const char* what;
        unsigned int format;
        bool widescreen, progressive, digitalCable;
        unsigned int height;
        VIScanMode scan;
        float aspect;
        bool isProgressive;
    };
    // Progressive output needs both the setting and the digital cable. The first row has only the
    // setting and the third only the cable, and both stay interlaced.
    const Case cases[] = {
        {"NTSC 16:9 progressive without DTV", VI_NTSC, true, true, false, 480, VI_INTERLACE, 1.2f, false},
        {"NTSC 4:3 progressive with DTV", VI_NTSC, false, true, true, 480, VI_PROGRESSIVE, 0.9f, true},
        {"NTSC 4:3 interlaced", VI_NTSC, false, false, true, 480, VI_INTERLACE, 0.9f, false},
        {"PAL 4:3 progressive with DTV", VI_PAL, false, true, true, 528, VI_INTERLACE, 1.09f, true},
        {"PAL 16:9", VI_PAL, true, false, false, 528, VI_INTERLACE, 1.45f, false},
        {"MPAL progressive", VI_MPAL, false, true, true, 480, VI_PROGRESSIVE, 0.9f, true},
        {"EURGB60 16:9 interlaced", VI_EURGB60, true, false, true, 480, VI_INTERLACE, 1.2f, false},
        {"EURGB60 progressive", VI_EURGB60, false, true, true, 480, VI_PROGRESSIVE, 0.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configure(c.format, c.widescreen, c.progressive, c.digitalCable);
        WiiVideoDevice device;
        // Stops the test here on failure, since the mode and render mode pointers are dereferenced
        // below.
        ASSERT_EQ(device.GetNumVideoModes(), 1u);
        const VideoMode* mode = device.GetCurrentVideoMode();
        EXPECT_EQ(mode->GetWidth(), 640u);
        EXPECT_EQ(mode->GetHeight(), c.height);
        EXPECT_FLOAT_EQ(mode->GetPixelAspectRatio(), c.aspect);
        ASSERT_NE(device.GetCurrentRenderMode(), nullptr);
        EXPECT_EQ(device.GetCurrentRenderMode()->tvFormat, c.format);
        EXPECT_EQ(device.GetCurrentRenderMode()->scanMode, c.scan);
        EXPECT_EQ(device.IsProgressive(), c.isProgressive);
        EXPECT_EQ(device.IsWidescreen(), c.widescreen);
        // A pixel takes two bytes, so a 480-line buffer holds 640 * 480 * 2 = 614400 bytes and a
        // 528-line one 675840.
        EXPECT_EQ(device.GetFrameBuffer(0).size(), 640u * c.height * 2);
        EXPECT_EQ(device.GetFrameBuffer(1).size(), 640u * c.height * 2);
    }
}

TEST_F(VideoTest, ModesDescribeThemselves)
{
    WiiVideoDevice device;
    // The single description pads both numbers to four columns, while the descriptions in the list
    // below carry no padding.
    EXPECT_EQ(device.GetVideoModeDescription(0), " 640 x  480");
    // The arguments are a minimum size. The only mode is 640x480, which falls short of 800x600, so
    // the list is empty.
    EXPECT_EQ(device.GetVideoModeDescriptions(800, 600), std::vector<std::string>{});
    EXPECT_EQ(device.GetVideoModeDescriptions(640, 480), std::vector<std::string>{"640x480"});
}

// Fills the inherited mode list directly, out of order, with 800x600 twice and with one size below
// the minimum that the next test asks for.
class SeveralModesDevice : public VideoDevice
{
public:
    SeveralModesDevice()
    {
        for (auto [width, height] : {std::pair{800u, 600u}, {640u, 480u}, {1024u, 768u}, {800u, 600u}, {800u, 480u},
                                      {320u, 240u}})
            m_videoModes.push_back(new VideoMode(width, height, 24, 60, 1.0f));
    }
};

TEST_F(VideoTest, ModeListIsDistinctSizesByWidthThenHeight)
{
    SeveralModesDevice device;
    // Six modes become four: 320x240 is under the minimum, the second 800x600 is merged with the
    // first, and 800x480 comes before 800x600 because equal widths are ordered by height.
    const std::vector<std::string> expected = {"640x480", "800x480", "800x600", "1024x768"};
    EXPECT_EQ(device.GetVideoModeDescriptions(640, 480), expected);
}

TEST_F(VideoTest, OnlyAForcedModeChangeReconfiguresTheVideoInterface)
{
    WiiVideoDevice device;
    const unsigned int retraces = VIGetRetraceCount();
    // Mode 0 is already current, so without force nothing happens. Both calls return 0, which
    // leaves the retrace count as the only sign here that the second one did more.
    EXPECT_EQ(device.SetCurrentVideoMode(0, false), 0u);
    EXPECT_EQ(VIGetRetraceCount(), retraces);
    EXPECT_EQ(device.SetCurrentVideoMode(0, true), 0u);
    EXPECT_EQ(VIGetRetraceCount(), retraces + 1);
}

TEST_F(VideoTest, SwappingShowsTheCurrentBufferAndMovesToTheOther)
{
    WiiVideoDevice device;
    // Taken after the device exists, so that retraces spent during construction do not count
    // towards the two swaps.
    const unsigned int retraces = VIGetRetraceCount();
    EXPECT_EQ(device.GetCurrentFrameBufferIndex(), 0u);
    device.SwapWiiXFB();
    EXPECT_EQ(device.GetCurrentFrameBufferIndex(), 1u);
    device.SwapWiiXFB();
    EXPECT_EQ(device.GetCurrentFrameBufferIndex(), 0u);
    EXPECT_EQ(VIGetRetraceCount(), retraces + 2);
}

using VideoDeathTest = VideoTest;

// The alias reuses the fixture under a suite name ending in DeathTest, which googletest runs ahead
// of the other suites.
TEST_F(VideoDeathTest, BadTvFormatOrModeIndexIsAnAssertion)
{
    // In this style the child process runs the test again from its start up to the dying
    // statement, so the settings made before that statement apply in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Accepts death by a signal as well as a nonzero exit code, since either makes the raw status
    // nonzero.
    const auto failed = [](int status) { return status != 0; };
    HostSystemConfig::Get().SetTvFormat(VI_DEBUG);
    EXPECT_EXIT(WiiVideoDevice(), failed, "WiiVideoSystem::DetectLegalRenderModes : invalid TV format");
    // Construction has to succeed this time, so that the index check is what fails. With one mode
    // the valid range is [0,0] and index 1 is the first one outside it.
    HostSystemConfig::Get().SetTvFormat(VI_NTSC);
    EXPECT_EXIT(WiiVideoDevice().SetCurrentVideoMode(1, false), failed,
                "Video System : vidMode 1 out of range \\[0,0\\]!");
}

TEST_F(VideoTest, HostSettingsComeFromTheEnvironment)
{
    EXPECT_EQ(SCGetLanguage(), SC_LANG_ENGLISH);
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_4x3);
    EXPECT_EQ(SCGetProgressiveMode(), 1u);
    EXPECT_EQ(VIGetTvFormat(), VI_NTSC);

    setenv("QUIL_TV_FORMAT", "pal", 1);
    setenv("QUIL_ASPECT", "16:9", 1);
    setenv("QUIL_PROGRESSIVE", "0", 1);
    setenv("QUIL_LANGUAGE", "French", 1);
    // Not a value that means on or off; the cable status is still 1 after the reload.
    setenv("QUIL_DTV_CABLE", "maybe", 1);
    HostSystemConfig::Get().Reload();
    // The reload has already taken the values, so the checks below still see them. Leaving the
    // variables set would carry them into the reload in TearDown and into later tests.
    unsetenv("QUIL_TV_FORMAT");
    unsetenv("QUIL_ASPECT");
    unsetenv("QUIL_PROGRESSIVE");
    unsetenv("QUIL_LANGUAGE");
    unsetenv("QUIL_DTV_CABLE");
    EXPECT_EQ(VIGetTvFormat(), VI_PAL);
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_16x9);
    EXPECT_EQ(SCGetProgressiveMode(), 0u);
    EXPECT_EQ(SCGetLanguage(), SC_LANG_FRENCH);
    EXPECT_EQ(VIGetDTVStatus(), 1u);
}

TEST(DisplayBufferFormat, ColoursSurviveTheDisplayBuffer)
{
    const Rgba colours[] = {Rgba::BLACK, Rgba::WHITE, Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255),
                            Rgba(200, 120, 40)};
    for (const Rgba& colour : colours) {
        uint8_t pair[4];
        // Two pixels share four bytes. Giving both the same colour means each half of the six
        // unpacked bytes must match it, within 2 per channel for the rounding of the conversion.
        DisplayBufferFormat::PackPixelPair(colour, colour, pair);
        uint8_t rgb[6];
        DisplayBufferFormat::UnpackRowToRgb(pair, 2, rgb);
        for (int i = 0; i < 6; i += 3) {
            EXPECT_NEAR(rgb[i], colour.r, 2);
            EXPECT_NEAR(rgb[i + 1], colour.g, 2);
            EXPECT_NEAR(rgb[i + 2], colour.b, 2);
        }
    }
    uint8_t black[8];
    // Eight bytes are four pixels and so twelve RGB bytes. Unlike the colours above, black must
    // come back exactly.
    DisplayBufferFormat::FillBlack(black, sizeof black);
    uint8_t rgb[12];
    DisplayBufferFormat::UnpackRowToRgb(black, 4, rgb);
    for (uint8_t channel : rgb)
        EXPECT_EQ(channel, 0);
}

TEST(HostFrameDumper, ReadsAFolderAndAListOfFrames)
{
    HostFrameDumper dumper;
    std::string error;
    // The last colon separates the folder from the frame list, so a folder may contain colons
    // itself. The list 2,5-7 selects 2, 5, 6 and 7, with both ends of the range included.
    ASSERT_TRUE(dumper.SetFromText("/tmp/a:b/shots:2,5-7", error)) << error;
    EXPECT_EQ(dumper.GetFramePath(6), "/tmp/a:b/shots/frame_000006.png");
    for (unsigned int frame : {2u, 5u, 6u, 7u})
        EXPECT_TRUE(dumper.IsFrameWanted(frame)) << frame;
    for (unsigned int frame : {1u, 3u, 4u, 8u})
        EXPECT_FALSE(dumper.IsFrameWanted(frame)) << frame;

    // Frame numbers start at 1 and ranges must ascend. In "shots:1,,2" a valid 1 precedes the
    // mistake, so the check on frame 1 shows that a half-read list is not kept.
    for (const char* bad : {"shots", ":1", "shots:", "shots:0", "shots:7-5", "shots:x", "shots:1,,2", "shots:-4"}) {
        EXPECT_FALSE(dumper.SetFromText(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_FALSE(dumper.IsFrameWanted(1)) << bad;
    }
}

TEST_F(VideoTest, TheFrameDumpWritesTheShownPicture)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quil_frames_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    WiiVideoDevice device;
    // Dumped frames are numbered by retrace count. The swap below takes one retrace, so its
    // picture gets the present count plus one.
    const unsigned int frame = VIGetRetraceCount() + 1;
    std::string error;
    ASSERT_TRUE(HostVideoOutput::Get().GetFrameDumper().SetFromText(folder.string() + ":" + std::to_string(frame),
                                                                    error));
    WiiVideoDevice::FrameBuffer& buffer = device.GetCurrentFrameBuffer();
    // Steps by one packed pair, four bytes for two pixels, and stops before a pair that would run
    // past the end of the buffer.
    for (size_t i = 0; i + 4 <= buffer.size(); i += 4)
        DisplayBufferFormat::PackPixelPair(Rgba(0, 0, 255), Rgba(0, 0, 255), &buffer[i]);
    device.SwapWiiXFB();
    HostVideoOutput::Get().GetFrameDumper().SetFromText("", error);

    png_image image{};
    // The simplified libpng interface needs the structure zeroed and its version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    // Pads the number to six digits as the dumper does, so frame 42 becomes frame_000042.png. This
    // relies on the number having at most six digits.
    const std::string path = (folder / ("frame_" + std::string(6 - std::to_string(frame).size(), '0') +
                                        std::to_string(frame) + ".png")).string();
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Must come after the header is read and before the size is computed, because PNG_IMAGE_SIZE
    // depends on the width, the height and this format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // Row 240, column 320, three bytes per pixel: (153600 + 320) * 3 = 461760.
    const size_t middle = (240 * 640 + 320) * 3;
    EXPECT_NEAR(pixels[middle], 0, 2);
    EXPECT_NEAR(pixels[middle + 1], 0, 2);
    EXPECT_NEAR(pixels[middle + 2], 255, 2);
    std::filesystem::remove_all(folder);
}
}
