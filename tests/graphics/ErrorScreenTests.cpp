/*
 * Checks what the end of a frame does while theApplication lists an error: it fires the pause
 * event, covers the picture in black and prints the oldest error's text. ErrorScreenTest sets up
 * no fonts and watches the recorded primitives and the events. ErrorTextTest has the engine font
 * and works from the glyph quads and the pixels of the software frame buffer. Errors go on the
 * list by address, so each one must be taken off before it is destroyed; the fixtures do this for
 * their members in TearDown, and tests do it themselves for local ones.
 */
#include "FontTestSupport.h"
#include "GoldenImage.h"

#include "core/Application.h"
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "graphics/FontBitmap.h"
#include "graphics/FontSystem.h"
#include "graphics/VideoSubsystem.h"
#include "platform/wii/QGXRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class ErrorScreenRenderer : public QGXRenderer
{
public:
    using QGXRenderer::DisplayErrorMessagesIfAny;
};

class ErrorScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer.Startup();
        theGX->SetRecorder(&recorder);
        // The handlers keep a pointer to this fixture, so TearDown has to cut the connections
        // before it dies. The names are string literals and outlive the handlers.
        for (const char* name : {"OnPauseGame", "OnUnpauseGame"})
            m_connections.push_back(
                theEventSystem->Register(name, [this, name](const NamedParams&) { events.push_back(name); }));
    }
    void TearDown() override
    {
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
        theGX->SetRecorder(nullptr);
        while (Application::Error* error = theApplication->GetErrorFromList())
            theApplication->RemoveErrorFromList(error);
    }

    // One frame's end: the events it fired and whether it drew the cover.
    bool Frame()
    {
        recorder.Clear();
        renderer.DisplayErrorMessagesIfAny();
        // With no fonts set up there is no text to draw, so any primitive at all is taken for the
        // cover.
        return !recorder.GetPrimitives().empty();
    }

    ErrorScreenRenderer renderer;
    GXRecorder recorder;
    // Outlives TearDown, which takes it off the list.
    Application::Error disc{UnicodeString("The disc could not be read.")};
    std::vector<std::string> events;

private:
    std::vector<EventConnection> m_connections;
};

TEST_F(ErrorScreenTest, PausesEveryFrameWhileAnErrorIsListedAndUnpausesOnceAfter)
{
    EXPECT_FALSE(Frame());
    // A frame without an error must not fire the unpause event unless an error screen came before
    // it.
    EXPECT_TRUE(events.empty());

    theApplication->AddErrorToList(&disc);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(renderer.IsErrorScreenShown());
    // Two frames with the error listed give two pause events: the event is repeated each frame,
    // not fired once on the change.
    EXPECT_EQ(events, (std::vector<std::string>{"OnPauseGame", "OnPauseGame"}));

    theApplication->RemoveErrorFromList(&disc);
    // Cleared so that the two frames below are judged alone: the first fires the one unpause
    // event, the second nothing.
    events.clear();
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(renderer.IsErrorScreenShown());
    EXPECT_EQ(events, (std::vector<std::string>{"OnUnpauseGame"}));
}

TEST_F(ErrorScreenTest, TheCoverIsOpaqueBlackOverTheWholePicture)
{
    theApplication->AddErrorToList(&disc);
    ASSERT_TRUE(Frame());
    // The last primitive is the cover here, as no text follows it in this fixture.
    const GXRecorder::Primitive& cover = recorder.GetPrimitives().back();
    ASSERT_FALSE(cover.vertices.empty());
    float minX = cover.vertices[0].x, maxX = minX, minY = cover.vertices[0].y, maxY = minY;
    for (const GXRecorder::Vertex& vertex : cover.vertices) {
        EXPECT_EQ(vertex.colour0.r, 0);
        EXPECT_EQ(vertex.colour0.a, 255);
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    const IntVector2 window = renderer.GetPhysicalViewportSize();
    // The cover may reach past the picture's edges but must not fall short of them, hence the
    // inequalities.
    EXPECT_LE(minX, 0.0f);
    EXPECT_LE(minY, 0.0f);
    EXPECT_GE(maxX, static_cast<float>(window.x));
    EXPECT_GE(maxY, static_cast<float>(window.y));
}

// The error's text over the cover, with the game's engine font, on the
// console's 640 x 480 picture (the whole window, as no render window is set up).
class ErrorTextTest : public FontTestSupport::DrawnTextTest
{
protected:
    void TearDown() override
    {
        // The list is emptied while the font and video systems still stand; the base takes them
        // down afterwards.
        while (Application::Error* error = theApplication->GetErrorFromList())
            theApplication->RemoveErrorFromList(error);
        DrawnTextTest::TearDown();
    }

    // The text the frame printed, read back from where its glyphs lie on
    // the page. Spaces are left out: the one at a line break is not drawn.
    std::string Frame()
    {
        renderer.m_quads.clear();
        renderer.DisplayErrorMessagesIfAny();
        const FontBitmap& font = *theFontSystem->GetEngineFont();
        // Each quad is matched by the top-left corner of its texture area against the characters
        // '!' to '~', which leaves the space out. A quad that fits none of them adds nothing, so a
        // wrong glyph shows up as a missing letter.
        std::string text;
        for (const FontTestSupport::GlyphRecordingRenderer::Quad& quad : renderer.m_quads)
            for (char c = '!'; c <= '~'; ++c)
                if (font.GetChar(static_cast<unsigned short>(c)).m_uvTopLeft == quad.texCoordMins)
                    text += c;
        return text;
    }

    Application::Error disc{UnicodeString("The disc could not be read.")};
    Application::Error nunchuk{UnicodeString("Please remove the Nunchuk.")};
};

TEST_F(ErrorTextTest, TheOldestErrorIsPrintedUntilItIsRemovedThenTheNext)
{
    theApplication->AddErrorToList(&disc);
    theApplication->AddErrorToList(&nunchuk);
    // The error added first stays on screen; adding a second one neither replaces it nor adds to
    // its text.
    EXPECT_EQ(Frame(), "Thedisccouldnotberead.");
    theApplication->RemoveErrorFromList(&disc);
    EXPECT_EQ(Frame(), "PleaseremovetheNunchuk.");
    theApplication->RemoveErrorFromList(&nunchuk);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ErrorTextTest, TheTextIsWhiteAtSize48CentredInTheGameplayRegion)
{
    Application::Error reread{UnicodeString("The disc could not be read. Please check the disc and wait while it is "
                                            "read again.")};
    theApplication->AddErrorToList(&reread);
    Frame();
    ASSERT_FALSE(renderer.m_quads.empty());
    // The box around all the glyphs, grown from values far outside the picture so that the first
    // quad sets every side.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const FontTestSupport::GlyphRecordingRenderer::Quad& quad : renderer.m_quads) {
        EXPECT_EQ(quad.colour, Rgba::WHITE);
        EXPECT_FLOAT_EQ(quad.maxs.y - quad.mins.y, 48.0f);
        left = std::min(left, quad.mins.x);
        right = std::max(right, quad.maxs.x);
        top = std::min(top, quad.mins.y);
        bottom = std::max(bottom, quad.maxs.y);
    }
    // Whole lines, more than one (the text is wider than 640 x 480 at this
    // size), centred on the picture's middle.
    const float trailingRoom = 48.0f * theFontSystem->GetEngineFont()->GetChar('.').m_acWidths.y;
    EXPECT_GT(right, 320.0f);
    EXPECT_LT(left, 320.0f);
    // The middle is half the sum, so 480 puts it at 240. Two lines, for example, would run from
    // 192 to 288.
    EXPECT_FLOAT_EQ(top + bottom, 480.0f);
    // At least two lines of 48; the remainder check below then rules out gaps or overlaps that are
    // not whole lines.
    EXPECT_GE(bottom - top, 96.0f);
    EXPECT_FLOAT_EQ(std::fmod(bottom - top, 48.0f), 0.0f);
    EXPECT_GE(left, 0.0f);
    // The font gives the width as a fraction of the size, so times 48 it is in pixels. The line
    // must fit into 640 even with that room after its last glyph.
    EXPECT_LE(right + trailingRoom, 640.0f);
    // The error is local and gone by the time TearDown runs, so it leaves the list here.
    theApplication->RemoveErrorFromList(&reread);
}

TEST_F(ErrorTextTest, GoldenDamagedSaveText)
{
    // The English text of the damaged save banner's error.
    Application::Error damaged{UnicodeString("The save data of this game is damaged and cannot be used.\\nPlease "
                                             "delete it in the console's data management.")};
    // The text holds a backslash and the letter n as two characters, not a newline.
    theApplication->AddErrorToList(&damaged);
    Frame();
    const std::vector<uint8_t> frame = FramePixels(640, 480);
    // White ink on the black cover, its edges anti-aliased: many pixels lie
    // between the two.
    size_t ink = 0, edge = 0;
    // Three bytes a pixel. Each comparison below adds 1 or 0, so ink counts the fully white pixels
    // and edge the greys between black and white.
    for (size_t i = 0; i < frame.size(); i += 3) {
        EXPECT_TRUE(frame[i] == frame[i + 1] && frame[i] == frame[i + 2]) << "pixel " << i / 3 << " is not grey";
        ink += frame[i] == 255;
        edge += frame[i] > 0 && frame[i] < 255;
    }
    EXPECT_GT(ink, 2000u);
    // Text with hard edges would have hardly any greys; at least half as many as the white pixels
    // are asked for.
    EXPECT_GT(edge, ink / 2);
    EXPECT_TRUE(GoldenImage::Matches("error_text_damaged_save", frame, 640, 480));
    theApplication->RemoveErrorFromList(&damaged);
}

TEST_F(ErrorTextTest, TheCoverIsDrawnBeforeTheText)
{
    GXRecorder recorder;
    theGX->SetRecorder(&recorder);
    theApplication->AddErrorToList(&disc);
    Frame();
    // Taken out before the first ASSERT, which could leave the test early while theGX still
    // pointed at the local recorder.
    theGX->SetRecorder(nullptr);
    ASSERT_GT(recorder.GetPrimitives().size(), 1u);
    // The first primitive is the cover here, since the text that follows it is recorded too.
    const GXRecorder::Primitive& cover = recorder.GetPrimitives().front();
    for (const GXRecorder::Vertex& vertex : cover.vertices)
        EXPECT_EQ(vertex.colour0.a, 255);
    // The fixture's renderer both keeps each glyph quad and draws it, so there is one primitive
    // for each quad plus one for the cover.
    EXPECT_EQ(recorder.GetPrimitives().size(), renderer.m_quads.size() + 1);
}
}
