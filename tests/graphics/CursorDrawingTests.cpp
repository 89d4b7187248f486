/*
 * Checks what the end of a frame draws for the game's cursor: where its quad lies, when it is left
 * out, and when the window's own arrow takes over. The fixture puts up the process-wide video and
 * cursor systems, a scripted mouse and a GXRecorder. A test then picks a cursor, places the
 * pointer and calls Frame(), which runs DisplayErrorMessagesIfAny and hands back the recorded
 * primitives. The error list, the input holder, the remote and theGX's recorder are shared by the
 * whole process, so TearDown has to put them back for the next test.
 */
#include "tests/graphics/TextureTestSupport.h"
#include "tests/input/InputTestSupport.h"
#include "FontTestSupport.h"
#include "GoldenImage.h"

#include "core/Application.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/HostWindow.h"
#include "platform/host/SoftwareGX.h"
#include "platform/wii/QGXRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The using declaration makes the end-of-frame step public, so a test can run it without a whole
// frame around it.
class CursorFrameRenderer : public QGXRenderer
{
public:
    using QGXRenderer::DisplayErrorMessagesIfAny;
};

// The end of a frame on the console's 640 x 480 picture, with the cursor
// system and an input system whose pointer the test places, both ready, and
// the host's remote pointing at the picture.
class CursorDrawingTest : public TextureTestSupport::TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // The sides differ, so a mix-up of width and height would show in the expected corners.
        WriteTexture("cursors/cross", 32, 16);
        theVideoSystem.Create();
        theVideoSystem.Startup();
        renderer.Startup();

        // Startup is not called here; the cursors are added by hand below instead of being read
        // from a cursor file.
        theCursorSystem.DoCreate();
        theCursorSystem.StartupComplete();
        Cursor::Info info;
        info.m_name = "Crosshair";
        info.m_fileName = "cursors/cross";
        info.m_pointerPosition = Vector2(0.5f, 0.5f);
        theCursorSystem->AddCustomCursor(info);
        // The same Info is used again, so "Corner" shares the picture of "Crosshair" and differs
        // only in name and pointer position.
        info.m_name = "Corner";
        info.m_pointerPosition = Vector2(0.0f, 0.0f);
        theCursorSystem->AddCustomCursor(info);

        m_pointer = new InputTestSupport::ScriptedDevice;
        m_pointer->SetInputChannelSupportFor(MouseX);
        m_pointer->SetInputChannelSupportFor(MouseY);
        m_input.Add(m_pointer);
        InputTestSupport::InputHolderAccess::Install(&m_input);
        // No startup is run on this input system, so the flag is set by hand.
        m_input.m_ready = true;

        HostRemote::Get().SetPointer(0.0f, 0.0f);
        theGX->SetRecorder(&recorder);
    }
    void TearDown() override
    {
        HostRemote::Get().Reset();
        // The recorder is a member and was handed over by address, so it must be taken out before
        // the fixture dies.
        theGX->SetRecorder(nullptr);
        // Takes errors off one by one until the list gives null, so a test that stopped early
        // leaves no pointer to its error behind.
        while (Application::Error* error = theApplication->GetErrorFromList())
            theApplication->RemoveErrorFromList(error);
        InputTestSupport::InputHolderAccess::Install(nullptr);
        // Systems come down in the reverse of the order SetUp made them: cursors, video, then the
        // base fixture.
        theCursorSystem->Shutdown();
        theCursorSystem.DoDestroy();
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
        TextureTest::TearDown();
    }

    void PointAt(int x, int y)
    {
        m_pointer->SetInputChannelValue(MouseX, x);
        m_pointer->SetInputChannelValue(MouseY, y);
    }

    // The primitives of one frame's end.
    const std::vector<GXRecorder::Primitive>& Frame()
    {
        // Cleared first, so the list holds this frame alone. The caller gets a reference to it,
        // which the next Frame() changes.
        recorder.Clear();
        renderer.DisplayErrorMessagesIfAny();
        return recorder.GetPrimitives();
    }

    // The corners of the one quad the frame drew, with its texture corners.
    void ExpectOneQuad(Vector2 mins, Vector2 maxs)
    {
        const std::vector<GXRecorder::Primitive>& primitives = Frame();
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the code
        // below from indexing a missing primitive.
        ASSERT_EQ(primitives.size(), 1u);
        const std::vector<GXRecorder::Vertex>& vertices = primitives[0].vertices;
        ASSERT_EQ(vertices.size(), 4u);
        // Start values far outside the picture let the first vertex replace them all. Taking the
        // extremes makes the check independent of the order of the corners.
        Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
        for (const GXRecorder::Vertex& vertex : vertices) {
            low = Vector2(std::min(low.x, vertex.x), std::min(low.y, vertex.y));
            high = Vector2(std::max(high.x, vertex.x), std::max(high.y, vertex.y));
            EXPECT_EQ(vertex.colour0.r, 255);
            EXPECT_EQ(vertex.colour0.a, 255);
            // The texture corner follows the picture's corner: (0, 0) at its top-left.
            EXPECT_FLOAT_EQ(vertex.s, vertex.x == mins.x ? 0.0f : 1.0f);
            EXPECT_FLOAT_EQ(vertex.t, vertex.y == mins.y ? 0.0f : 1.0f);
        }
        EXPECT_EQ(low, mins);
        EXPECT_EQ(high, maxs);
    }

    CursorFrameRenderer renderer;
    GXRecorder recorder;
    Application::Error disc{UnicodeString("The disc could not be read.")};

private:
    InputTestSupport::TestInputSystem m_input;
    InputTestSupport::ScriptedDevice* m_pointer = nullptr;
};

TEST_F(CursorDrawingTest, TheCursorsPointerPositionLiesAtThePointer)
{
    PointAt(100, 200);
    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Crosshair"));
    // The picture is 32 x 16 and its pointer position is the middle, so the quad starts at 100 -
    // 16 = 84 and 200 - 8 = 192.
    ExpectOneQuad(Vector2(84.0f, 192.0f), Vector2(116.0f, 208.0f));

    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Corner"));
    ExpectOneQuad(Vector2(100.0f, 200.0f), Vector2(132.0f, 216.0f));
}

TEST_F(CursorDrawingTest, TheCoordinateSystemIsTheWholeWindowInPixels)
{
    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Corner"));
    Frame();
    // Kept as a copy, because the call below adds to the recorder. The last entry is the
    // projection the frame ended with.
    const std::vector<GXRecorder::Call> projections = recorder.GetCalls("SetProjection");
    ASSERT_FALSE(projections.empty());
    renderer.SetCoordinateSystem2d(AABB2(0.0f, 0.0f, 640.0f, 480.0f));
    const std::vector<GXRecorder::Call> expected = recorder.GetCalls("SetProjection");
    EXPECT_EQ(projections.back().args, expected.back().args);
}

TEST_F(CursorDrawingTest, NothingIsDrawnWithoutACurrentShownCursor)
{
    // SetUp adds cursors but selects none, so the first frame has nothing to draw.
    EXPECT_TRUE(Frame().empty());
    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Crosshair"));
    theCursorSystem->ShowCursor(false);
    EXPECT_TRUE(Frame().empty());
    theCursorSystem->ShowCursor(true);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(CursorDrawingTest, NothingIsDrawnUntilCursorsAndInputAreReady)
{
    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Crosshair"));
    theCursorSystem->m_ready = false;
    EXPECT_TRUE(Frame().empty());
    // Set back to true, so that only the input system taken out next can account for the second
    // empty frame.
    theCursorSystem->m_ready = true;
    InputTestSupport::InputHolderAccess::Install(nullptr);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(CursorDrawingTest, TheErrorScreenHidesTheCursorUntilTheErrorIsGone)
{
    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Corner"));
    theApplication->AddErrorToList(&disc);
    // ExpectOneQuad finds red 255 at each corner of a drawn cursor, so a vertex with that value
    // here would be the cursor's.
    for (const GXRecorder::Primitive& primitive : Frame())
        for (const GXRecorder::Vertex& vertex : primitive.vertices)
            EXPECT_NE(vertex.colour0.r, 255) << "only the black cover is drawn";

    theApplication->RemoveErrorFromList(&disc);
    PointAt(10, 20);
    ExpectOneQuad(Vector2(10.0f, 20.0f), Vector2(42.0f, 36.0f));
}

// One pointer at a time on the PC: the system's arrow shows over the window
// exactly when the game draws no cursor of its own, and the game's cursor is
// not drawn while the mouse is off the picture (out of the window).
TEST_F(CursorDrawingTest, TheSystemsArrowShowsOnlyWhereTheGameDrawsNoCursor)
{
    const HostWindow& window = HostVideoOutput::Get().GetWindow();
    // The rows run in order on one cursor system. The third leaves the cursor hidden, so the empty
    // name in the fourth clears it, and ShowCursor(true) then picks the crosshair.
    const struct
    {
        const char* cursor;
        bool shown;
        bool onPicture;
        bool drawn;
    } cases[] = {
        {"Crosshair", true, true, true},
        {"Crosshair", true, false, false},
        {"Crosshair", false, true, false},  // play: a held mouse hides the arrow itself
        {"", true, true, true},              // showing selects the crosshair
        {"Corner", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor << " shown " << c.shown << " on the picture " << c.onPicture);
        ASSERT_TRUE(theCursorSystem->UseCustomCursor(c.cursor));
        theCursorSystem->ShowCursor(c.shown);
        // Only the remote moves here; the scripted MouseX and MouseY stay as they were, so it is
        // the remote that decides whether the pointer is on the picture.
        if (c.onPicture)
            HostRemote::Get().SetPointer(0.5f, 0.5f);
        else
            HostRemote::Get().SetPointerOffPicture();
        theCursorSystem->Update();
        EXPECT_EQ(Frame().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(window.IsSystemCursorShown(), !c.drawn);
    }
    // An error screen covers the frame without a cursor.
    theApplication->AddErrorToList(&disc);
    // The last row left "Corner" drawn and the arrow hidden, so the arrow must really come back
    // for the check below to hold.
    theCursorSystem->Update();
    Frame();
    EXPECT_TRUE(window.IsSystemCursorShown());
    theApplication->RemoveErrorFromList(&disc);
    // No frame is run before the check: Update alone has to hide the arrow again once the list is
    // empty.
    theCursorSystem->Update();
    EXPECT_FALSE(window.IsSystemCursorShown());
    // No crosshair to stand in: the arrow is the pointer.
    theCursorSystem->Shutdown();
    // The system is used on after Shutdown, with no cursors left to find. TearDown shuts it down
    // once more, so Shutdown has to bear a second call.
    theCursorSystem->ShowCursor(true);
    theCursorSystem->Update();
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(window.IsSystemCursorShown());
}

TEST_F(CursorDrawingTest, GoldenTheGamesCrosshair)
{
    // The default data's crosshair, centred on the pointer over a mid-tone.
    m_data.Write("gfx/cursors/Crosshair.tpl", FontTestSupport::ReadBytes(QUIL_SOURCE_DIR "/data/gfx/cursors/Crosshair.tpl"));
    Cursor::Info info;
    info.m_name = "Game";
    info.m_fileName = "gfx/cursors/Crosshair";
    info.m_pointerPosition = Vector2(0.5f, 0.5f);
    theCursorSystem->AddCustomCursor(info);
    ASSERT_TRUE(theCursorSystem->UseCustomCursor("Game"));
    theGX->FillFrameBuffer(GXColor{96, 128, 160, 255});
    // The middle of the 48 x 48 cut read below: the 32 x 32 picture covers 8 to 40 on both axes,
    // with a margin of 8 pixels of background around it.
    PointAt(24, 24);
    ASSERT_EQ(Frame().size(), 1u);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Red lies in the lowest byte, then green, then blue; the casts drop the higher bits,
            // and the top byte is left out of the comparison.
            const uint32_t p = theGX->GetPixel(x, y);
            rgb.insert(rgb.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
    EXPECT_TRUE(GoldenImage::Matches("game_crosshair", rgb, 48, 48));
}
}
