/*
 * Tests the game's render window over a picture of chosen size and pixel aspect: the safe region,
 * the viewport fitted to it, coordinate conversion, the full-screen keys, the zoom events and the
 * saved settings. TestWindow supplies the picture, while the video system and renderer run once
 * for a whole suite. The safe-region zoom is a global variable, which tests set and the fixture
 * puts back to its default. The chunk tests add a temporary profile folder, where exact bytes are
 * written and read back into the window.
 */
#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/Factory.h"
#include "core/NamedParams.h"
#include "files/FileSystem.h"
#include "files/QuilFileBinary.h"
#include "graphics/GameRenderWindowProfileChunk.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputDevice.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostKeyboardDevice.h"
#include "platform/host/HostTimeBase.h"
#include "platform/wii/WiiGameRenderWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

namespace
{
// The console's window over a picture whose size and pixel aspect the test sets.
class TestWindow : public WiiGameRenderWindow
{
public:
    unsigned int GetWidth() const override { return width; }
    unsigned int GetHeight() const override { return height; }
    float GetPixelAspectRatio() const override { return pixelAspect; }
    void SetSafeRegionMode(int mode) { m_safeRegionMode = mode; }
    int GetSafeRegionMode() const { return m_safeRegionMode; }
    float GetWidescreenAspectRatio() const { return m_widescreenAspectRatio; }
    float GetStandardAspectRatio() const { return m_standardAspectRatio; }
    void SetAspectRatios(float widescreen, float standard)
    {
        m_widescreenAspectRatio = widescreen;
        m_standardAspectRatio = standard;
    }

    unsigned int width = 640;
    unsigned int height = 480;
    float pixelAspect = 1.0f;
};

// The video system (one 640 x 480 mode) and the console's renderer run
// behind the window, as in the game.
class GameRenderWindowTest : public testing::Test
{
protected:
    // Runs once per suite, and again for the chunk suite, which inherits it, so the teardown has
    // to leave both systems ready to be created anew. The video system comes up before the
    // renderer and goes down after it.
    static void SetUpTestSuite()
    {
        HostTimeBase::SetVirtualTime(true);
        theVideoSystem.Create();
        theVideoSystem.Startup();
        theRenderer.Create();
        theRenderer.Startup();
    }
    static void TearDownTestSuite()
    {
        theRenderer.Shutdown();
        theRenderer.DoDestroy();
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
    }
    // The zoom is global and outlives the window, which gtest makes afresh for each test, so it
    // has to be reset by hand.
    void TearDown() override { gv_SafeRegionZoomParam.Set(gv_SafeRegionZoomParam.GetDefault()); }

    TestWindow window;
};

TEST_F(GameRenderWindowTest, SafeRegionRunsFromThePlatformsToTheWholePicture)
{
    // The percentages are cut to whole pixels: 0.87 x 640 = 556.8 gives 556, and 0.808 x 480 =
    // 387.84 gives 387. Zoom then moves each side linearly towards the full picture. In the last
    // two rows the mode overrides what the pixel aspect would choose.
    const struct
    {
        float pixelAspect;
        int mode;
        float zoom;
        IntVector2 expected;
    } cases[] = {
        {1.2f, 0, 0.0f, {556, 417}},  // widescreen: 87 % of both sides
        {1.2f, 0, 1.0f, {640, 480}},
        {0.9f, 0, 0.0f, {540, 387}},  // standard: 84.4 % by 80.8 %
        {0.9f, 0, 1.0f, {640, 480}},
        {0.9f, 0, 0.5f, {590, 433}},  // 540 + trunc(50), 387 + trunc(46.5)
        {0.9f, GameRenderWindow::SAFE_REGION_WIDESCREEN, 0.0f, {556, 417}},
        {1.2f, GameRenderWindow::SAFE_REGION_STANDARD, 0.0f, {540, 387}},
    };
    for (const auto& c : cases) {
        window.pixelAspect = c.pixelAspect;
        window.SetSafeRegionMode(c.mode);
        gv_SafeRegionZoomParam.Set(c.zoom);
        EXPECT_EQ(window.GetSafeRegionSize(), c.expected) << c.pixelAspect << " " << c.mode << " " << c.zoom;
    }
}

TEST_F(GameRenderWindowTest, WidescreenFollowsTheDisplaysShape)
{
    window.pixelAspect = 1.2f;  // 1.2 x 640 / 480 = 1.6
    EXPECT_TRUE(window.IsWidescreen());
    window.pixelAspect = 0.9f;  // 1.2
    EXPECT_FALSE(window.IsWidescreen());
    // A forced mode wins over the shape, which is still 1.2 here.
    window.SetSafeRegionMode(GameRenderWindow::SAFE_REGION_WIDESCREEN);
    EXPECT_TRUE(window.IsWidescreen());
}

// The console's own starting zoom, half way (the PC starts at the whole
// picture), where the sizes below are worked out.
TEST_F(GameRenderWindowTest, TheGameplayRegionFillsTheSafeRegionAlongOneAxis)
{
    gv_SafeRegionZoomParam.Set(0.5f);
    window.SetupViewport(Vector2(800, 600), Vector2(1067, 600));
    EXPECT_EQ(window.GetViewportBounds(), AABB2(-133.5f, 0.0f, 933.5f, 600.0f));
    EXPECT_EQ(window.GetGameplayRegionBounds(), AABB2(0.0f, 0.0f, 800.0f, 600.0f));
    // The 800 x 600 gameplay region is fitted into the safe region and the wider viewport follows
    // at the same scale, so it may reach past the picture's edges. First row: at height 448 the
    // viewport is 448 x 1067 / 600 / 1.2 = 664 pixels wide, and (640 - 664) / 2 = -12. Second row:
    // the width 590 limits, so the height is 590 x 0.9 x 600 / 800 = 398 and the viewport is 590 x
    // 1067 / 800 = 787 wide.
    const struct
    {
        float pixelAspect;
        IntVector2 topLeft, size;
    } cases[] = {
        // Safe region 598 x 448, limited by its height.
        {1.2f, {-12, 16}, {664, 448}},
        // Safe region 590 x 433, limited by its width.
        {0.9f, {-73, 41}, {787, 398}},
        // Safe region 590 x 433 at square pixels, limited by its height.
        {1.0f, {-65, 23}, {770, 433}},
        // Nearly square pixels count as square.
        {1.01f, {-65, 23}, {770, 433}},
    };
    for (const auto& c : cases) {
        window.pixelAspect = c.pixelAspect;
        IntVector2 topLeft, size;
        window.GetViewportScreenXYAndSize(topLeft, size);
        EXPECT_EQ(topLeft, c.topLeft) << c.pixelAspect;
        EXPECT_EQ(size, c.size) << c.pixelAspect;
    }
}

TEST_F(GameRenderWindowTest, PixelsAndVirtualCoordinatesConvertBothWays)
{
    gv_SafeRegionZoomParam.Set(0.5f);
    window.pixelAspect = 0.9f;
    window.SetupViewport(Vector2(800, 600), Vector2(1067, 600));
    // The viewport's pixel rectangle is (-73, 41) to (714, 439); the gameplay
    // region's centre lies at its centre.
    const IntVector2 centre = window.ConvertVirtualCoordsToClientCoords(Vector2(400, 300));
    EXPECT_NEAR(centre.x, 320, 1);
    EXPECT_NEAR(centre.y, 240, 1);
    const IntVector2 corner = window.ConvertVirtualCoordsToClientCoords(Vector2(0, 0));
    EXPECT_NEAR(corner.x, 25, 1);  // -73 + 787 x 133.5 / 1067
    EXPECT_EQ(corner.y, 41);
    const Vector2 back = window.ConvertClientCoordsToVirtualCoords(IntVector2(320, 240));
    // One pixel covers 1067 / 787, about 1.36, virtual units, so a tolerance of 1.5 allows for one
    // pixel of rounding.
    EXPECT_NEAR(back.x, 400, 1.5);
    EXPECT_NEAR(back.y, 300, 1.5);
    // A zoom change shows the next time the viewport is applied: the whole
    // picture's width, 854 x 432 pixels from (-107, 24).
    gv_SafeRegionZoomParam.Set(1.0f);
    window.RestoreViewport();
    EXPECT_EQ(window.ConvertVirtualCoordsToClientCoords(Vector2(0, 0)).y, 24);
}

TEST_F(GameRenderWindowTest, TheConsolesWindowIsTheWholeScreen)
{
    EXPECT_EQ(window.GetCurrentResolutionDescription(), "640x480");
    EXPECT_TRUE(window.IsFullscreen());
    EXPECT_EQ(window.GetWindowHandle(), nullptr);
    // The TV offers nothing as large as 800 x 600.
    EXPECT_TRUE(window.GetVideoModeDescriptions().empty());
    int x = 0;
    // A null pointer skips the coordinate the caller doesn't want.
    window.ConvertScreenCoordsToClientCoords(12, 34, &x, nullptr);
    EXPECT_EQ(x, 12);
}

// Puts an input system behind theInputSystem for the window's handler.
struct InputHolderAccess : InputSubsystem
{
    static void Install(PlatformInputSystem* system)
    {
        // A derived class may form a pointer to a protected member through its own name and apply
        // it to the base object. The caller keeps ownership of the system and has to install null
        // before it goes away.
        theInputSystem.*(&InputHolderAccess::m_implementation) = system;
    }
};

// The host's keyboard, fed as the window feeds it, behind an input system
// that polls it and hands its events on as the game's does.
class KeyboardInputSystem : public PlatformInputSystem
{
public:
    KeyboardInputSystem() { m_devices.push_back(new HostKeyboardDevice); }

protected:
    void PlatformStartup() override {}
    void PlatformShutdown() override {}
};

TEST_F(GameRenderWindowTest, StartupReadiesTheWindowAndConnectsInputAndZoomEvents)
{
    KeyboardInputSystem input;
    input.m_ready = true;
    // Has to come before the window's Startup, which connects its handler to the input system. The
    // test's own handler is registered later and sees what the window lets through.
    InputHolderAccess::Install(&input);
    theGameRenderWindow.Create();
    theGameRenderWindow.Startup();
    EXPECT_TRUE(theGameRenderWindow.IsReady());

    std::vector<bool> reports;
    EventConnection connection = theEventSystem->Register("GameRenderWindowChangeFullscreen", [&](const NamedParams& p) {
        bool fullScreen = false;
        p.GetParam("IsFullscreen", &fullScreen);
        reports.push_back(fullScreen);
    });
    // What passes the window on to the game's handlers.
    std::vector<InputEvent> passed;
    const PlatformInputSystem::HandlerId game = input.RegisterHandlerCallback(
        [&passed](const InputEvent& event) {
            passed.push_back(event);
            return true;
        },
        nullptr);
    HostKeyboard& keyboard = HostKeyboard::Get();
    // Each frame's keys, '+' a press and '-' a release, then frames enough
    // for whatever waits.
    using Frames = std::vector<std::vector<std::pair<char, int>>>;
    // Plays a chord from a clean slate: the keys of a frame reach the keyboard in order, then one
    // Update polls them. The extra updates let held-back events come through before the results
    // are checked.
    const auto play = [&](const Frames& frames) {
        reports.clear();
        passed.clear();
        for (const std::vector<std::pair<char, int>>& frame : frames) {
            for (const auto& [kind, key] : frame)
                kind == '+' ? keyboard.Press(key) : keyboard.Release(key);
            input.Update();
        }
        for (int i = 0; i < 4; ++i)
            input.Update();
    };
    constexpr int F11 = KeyF1 + 10;

    play({{{'+', KeyReturn}, {'-', KeyReturn}}});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(passed.size(), 2u);  // Return alone is the game's

    // Alt+Return as a hand types it, in one frame or spread over several,
    // letting go of either key first: one switch each time, there and back,
    // and not one event for the game (Alt, bound to nothing, is no input).
    const struct
    {
        const char* name;
        Frames frames;
    } chords[] = {
        {"one frame", {{{'+', KeyAlt}, {'+', KeyReturn}, {'-', KeyReturn}, {'-', KeyAlt}}}},
        {"one frame, Alt let go first", {{{'+', KeyAlt}, {'+', KeyReturn}, {'-', KeyAlt}, {'-', KeyReturn}}}},
        {"Alt a frame early", {{{'+', KeyAlt}}, {{'+', KeyReturn}, {'-', KeyReturn}, {'-', KeyAlt}}}},
        {"a frame each", {{{'+', KeyAlt}}, {{'+', KeyReturn}}, {{'-', KeyReturn}}, {{'-', KeyAlt}}}},
        {"a frame each, Alt let go first", {{{'+', KeyAlt}}, {{'+', KeyReturn}}, {{'-', KeyAlt}}, {{'-', KeyReturn}}}},
        {"F11", {{{'+', F11}, {'-', F11}}}},
    };
    // The expected state flips with each chord, so the rows alternate between full screen and
    // window, and a chord that switched twice or not at all shows up at once.
    bool fullScreen = false;
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.name);
        play(chord.frames);
        fullScreen = !fullScreen;
        EXPECT_EQ(reports, std::vector<bool>{fullScreen});
        EXPECT_TRUE(passed.empty());
    }
    // Alt let go before Return's press: Return is the game's again.
    play({{{'+', KeyAlt}, {'-', KeyAlt}, {'+', KeyReturn}, {'-', KeyReturn}}});
    // What counts is the order of events within the frame, not which keys were down at some point
    // in it. The two that pass are Return's press and release.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(passed.size(), 2u);
    // Both callbacks capture local vectors by reference, so they are taken off before those go out
    // of scope.
    input.UnregisterHandlerCallback(game);
    connection.Disconnect();

    // A step is 0.1 and the result stays within 0 to 1: 0.95 + 0.1 ends at 1, and 0.05 - 0.1 at 0.
    // NaN fails ordinary comparisons and would survive a plain clamp, so it has a row of its own.
    const struct
    {
        const char* event;
        float from, to;
    } steps[] = {
        {"IncreaseSafeRegionZoomParam", 0.95f, 1.0f},
        {"IncreaseSafeRegionZoomParam", 0.5f, 0.6f},
        {"DecreaseSafeRegionZoomParam", 0.05f, 0.0f},
        {"DecreaseSafeRegionZoomParam", 1.0f, 0.9f},
        {"IncreaseSafeRegionZoomParam", std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const auto& step : steps) {
        gv_SafeRegionZoomParam.Set(step.from);
        theEventSystem->Fire(step.event, nullptr);
        EXPECT_FLOAT_EQ(gv_SafeRegionZoomParam.Get(), step.to) << step.event << " from " << step.from;
    }

    theGameRenderWindow.Shutdown();
    theGameRenderWindow.DoDestroy();
    // The input system is a local object, so the global holder must drop it before the test
    // returns.
    InputHolderAccess::Install(nullptr);
    // The events end with the window.
    gv_SafeRegionZoomParam.Set(0.5f);
    theEventSystem->Fire("IncreaseSafeRegionZoomParam", nullptr);
    EXPECT_EQ(gv_SafeRegionZoomParam.Get(), 0.5f);
}

// A profile folder for chunk payloads.
class GameRenderWindowChunkTest : public GameRenderWindowTest
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // A random name keeps test programs that run side by side, and death-test children, out of
        // each other's folders.
        m_folder = std::filesystem::temp_directory_path() / ("quil-window-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("ProfileDataPath", new HostFolderTree("ProfileDataPath", m_folder, true));
        m_chunk.reset(Factory<ProfileChunk>::Create("GameRenderWindow"));
        ASSERT_NE(m_chunk, nullptr);
    }
    void TearDown() override
    {
        // The file system lets go of the folder before it is deleted. Reading a chunk sets the
        // render variables, which are global, so they are reset here, and the base class resets
        // the zoom.
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        std::filesystem::remove_all(m_folder);
        gv_RenderWidth.Set(gv_RenderWidth.GetDefault());
        gv_RenderHeight.Set(gv_RenderHeight.GetDefault());
        gv_RenderFullscreen.Set(false);
        GameRenderWindowTest::TearDown();
    }

    static QuilPath Path() { return QuilPath("ProfileDataPath", "window.chunk"); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    void WriteBytes(const std::string& bytes) const { std::ofstream(m_folder / "window.chunk", std::ios::binary) << bytes; }
    std::string ReadBytes() const
    {
        std::ifstream stream(m_folder / "window.chunk", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    // Reads the file into the window; returns what was logged.
    std::string ReadChunk()
    {
        QuilFileBinary file(Path(), std::ios::in);
        EXPECT_TRUE(file.IsOpen());
        testing::internal::CaptureStderr();
        m_chunk->Read(window, file);
        return testing::internal::GetCapturedStderr();
    }

    static std::string Payload(uint32_t mode, uint32_t widescreen, uint32_t standard, uint32_t zoom)
    {
        // Width 640 is 0x280 and height 480 is 0x1E0, four bytes each, then one byte for full
        // screen. The explicit length of 9 is needed because the text holds null bytes, at which a
        // plain C string would end. The values below add 16 bytes to make 25.
        std::string bytes("\0\0\2\x80\0\0\1\xE0\1", 9);
        // The floats come in as raw bit patterns, so a test can pass NaN exactly. Shifting from 24
        // down puts the high byte first.
        for (uint32_t value : {mode, widescreen, standard, zoom})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<char>(value >> shift));
        return bytes;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<ProfileChunk> m_chunk;
};

TEST_F(GameRenderWindowChunkTest, SettingsRoundTripInTwentyFiveBigEndianBytes)
{
    EXPECT_EQ(m_chunk->GetVersionNumber(), 2u);
    window.SetSafeRegionMode(GameRenderWindow::SAFE_REGION_WIDESCREEN);
    window.SetAspectRatios(1.6f, 1.25f);
    gv_SafeRegionZoomParam.Set(0.25f);
    {
        // The file closes at the end of the inner block, so its bytes are complete on disk before
        // they are compared.
        QuilFileBinary file(Path(), std::ios::out);
        ASSERT_TRUE(file.IsOpen());
        m_chunk->Write(window, file);
    }
    // 640, 480, full screen, mode 1, 1.6f, 1.25f, 0.25f.
    EXPECT_EQ(ReadBytes(), Payload(1, 0x3FCCCCCD, 0x3FA00000, 0x3E800000));

    // A new window and a different zoom make sure that the values checked come from the file and
    // aren't left over from writing.
    TestWindow fresh;
    gv_SafeRegionZoomParam.Set(0.5f);
    QuilFileBinary file(Path(), std::ios::in);
    m_chunk->Read(fresh, file);
    EXPECT_EQ(fresh.GetSafeRegionMode(), 1);
    EXPECT_EQ(fresh.GetWidescreenAspectRatio(), 1.6f);
    EXPECT_EQ(fresh.GetStandardAspectRatio(), 1.25f);
    EXPECT_EQ(gv_SafeRegionZoomParam.Get(), 0.25f);
    EXPECT_EQ(gv_RenderWidth.Get(), 640u);
    EXPECT_EQ(gv_RenderHeight.Get(), 480u);
    EXPECT_TRUE(gv_RenderFullscreen.Get());
}

TEST_F(GameRenderWindowChunkTest, DamagedValuesFallBackToTheirDefaults)
{
    const uint32_t nan = 0x7FC00000, zero = 0, huge = 0x7149F2CA /* 1e30 */, five = 0x40A00000;
    // Each field is wrong in its own way: an unknown mode, a ratio of zero, one of 1e30 and a zoom
    // that is no number. The window gets other settings first, so the checks can tell a return to
    // the default from a value left as it was.
    WriteBytes(Payload(7, zero, huge, nan));
    window.SetSafeRegionMode(GameRenderWindow::SAFE_REGION_STANDARD);
    window.SetAspectRatios(1.5f, 1.5f);
    gv_SafeRegionZoomParam.Set(0.9f);
    const std::string log = ReadChunk();
    EXPECT_EQ(window.GetSafeRegionMode(), GameRenderWindow::SAFE_REGION_AUTOMATIC);
    EXPECT_EQ(window.GetWidescreenAspectRatio(), GameRenderWindow::WIDESCREEN_ASPECT_RATIO);
    EXPECT_EQ(window.GetStandardAspectRatio(), GameRenderWindow::STANDARD_ASPECT_RATIO);
    EXPECT_EQ(gv_SafeRegionZoomParam.Get(), gv_SafeRegionZoomParam.GetDefault());
    EXPECT_NE(log.find("Profile window.chunk, chunk GameRenderWindow: the safe-region mode 7 is unknown"),
              std::string::npos)
        << log;

    // The viewport stays sound with what was read.
    window.SetupViewport(Vector2(800, 600), Vector2(1067, 600));
    IntVector2 topLeft, size;
    window.GetViewportScreenXYAndSize(topLeft, size);
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);

    // Valid ratios this time, 16:9 and 4:3 as float bits, with a zoom of 5. A number above the
    // range is brought down to its end, 1.
    WriteBytes(Payload(0, 0x3FE38E39, 0x3FAAAAAB, five));
    ReadChunk();
    EXPECT_EQ(gv_SafeRegionZoomParam.Get(), 1.0f);
}

TEST_F(GameRenderWindowChunkTest, APayloadCutShortChangesNothing)
{
    // Twenty bytes hold the size, full-screen flag, mode and widescreen ratio whole (9 + 4 + 4 =
    // 17) and three bytes of the standard ratio. Even the complete fields must not be applied: a
    // payload takes effect as a whole or not at all.
    WriteBytes(Payload(1, 0x3FCCCCCD, 0x3FA00000, 0x3E800000).substr(0, 20));
    gv_SafeRegionZoomParam.Set(0.7f);
    const std::string log = ReadChunk();
    EXPECT_EQ(window.GetSafeRegionMode(), GameRenderWindow::SAFE_REGION_AUTOMATIC);
    EXPECT_EQ(gv_SafeRegionZoomParam.Get(), 0.7f);
    EXPECT_EQ(gv_RenderWidth.Get(), 1024u);
    EXPECT_NE(log.find("window.chunk"), std::string::npos) << log;
}

TEST_F(GameRenderWindowChunkTest, TheCommandLinesZoomWinsOverTheFile)
{
    // The child reruns the whole test with its own folder and file. A failed expectation there
    // wouldn't reach the parent, so the outcome is passed on as exit code 0 or 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file's zoom is 0.25. The mark protects the zoom alone: mode, widescreen ratio and width
    // still have to come from the file for the child to exit with 0.
    WriteBytes(Payload(1, 0x3FCCCCCD, 0x3FA00000, 0x3E800000));
    // In a child process: the command line's mark never comes off a variable.
    EXPECT_EXIT(
        {
            gv_SafeRegionZoomParam.Set(0.75f);
            gv_SafeRegionZoomParam.MarkSetFromCommandLine();
            ReadChunk();
            std::exit(gv_SafeRegionZoomParam.Get() == 0.75f && window.GetSafeRegionMode() == 1 &&
                              window.GetWidescreenAspectRatio() == 1.6f && gv_RenderWidth.Get() == 640u
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}
}
