/*
 * Drives the Wii renderer on the host's software version of the GX library and checks it in two
 * ways: a recorder keeps the calls and primitives sent to theGX, and the frame buffer is read back
 * for the pixels drawn. The first fixture covers untextured drawing and cached state; the second
 * adds texture files and a pixel coordinate system. theGX and the heap managers are globals shared
 * by the tests, so a recorder, a simulated shortage or a filled heap part has to be taken away
 * again before its owner goes. The later tests limit the MEM2 heap to see what is drawn when
 * texels cannot be decoded.
 */
#include "TextureTestSupport.h"

#include "core/DataFileMemory.h"
#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "files/DataSetManifest.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSave.h"
#include "graphics/TextureConfiguration.h"
#include "graphics/TextureManager.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "platform/wii/QGXRenderer.h"
#include "platform/wii/QGXTexture.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A started renderer whose calls to the graphics layer are recorded.
class QGXRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is attached after Startup so that the calls of starting up are not counted;
        // tests that expect no matrix load at all rely on this.
        renderer.Startup();
        theGX->SetRecorder(&recorder);
    }
    // theGX outlives the fixture while the recorder is a member of it, so the pointer has to be
    // taken back here.
    void TearDown() override { theGX->SetRecorder(nullptr); }

    // Tests clear the recorder before the drawing they look at. With more than one primitive the
    // count is reported as a failure and the last one is returned.
    const GXRecorder::Primitive& OnlyPrimitive() const
    {
        EXPECT_EQ(recorder.GetPrimitives().size(), 1u);
        return recorder.GetPrimitives().back();
    }

    QGXRenderer renderer;
    GXRecorder recorder;
};

// A segment count of -1 lets the renderer choose one from the radius. The strip repeats its first
// vertex to close, so 29 vertices mean 28 segments; radius 0 still gives 12, and radius 1000 gives
// 32.
TEST_F(QGXRendererTest, CirclesTakeTheirSegmentCountFromTheRadius)
{
    const struct
    {
        float radius;
        size_t vertices;
    } cases[] = {{100, 29}, {10, 13}, {1000, 33}, {0, 13}};
    for (const auto& c : cases) {
        recorder.Clear();
        renderer.DrawCircle2d(Vector2(50, 60), c.radius, Rgba::WHITE, -1);
        const GXRecorder::Primitive& strip = OnlyPrimitive();
        EXPECT_EQ(strip.type, GXPrimitive::LineStrip);
        ASSERT_EQ(strip.vertices.size(), c.vertices) << "radius " << c.radius;
        EXPECT_EQ(strip.vertices.front().x, strip.vertices.back().x);
        EXPECT_EQ(strip.vertices.front().y, strip.vertices.back().y);
    }
    recorder.Clear();
    // An explicit count of 7 gives 9 vertices: the centre, 7 on the rim and the first rim vertex
    // again to close the fan. The first colour goes to the centre, the second to the rim.
    renderer.DrawGradientCircle2d(Vector2(0, 0), 100, Rgba::WHITE, Rgba::BLACK, 7);
    EXPECT_EQ(OnlyPrimitive().type, GXPrimitive::TriangleFan);
    EXPECT_EQ(OnlyPrimitive().vertices.size(), 9u);
    EXPECT_EQ(OnlyPrimitive().vertices[0].colour0.r, 255);
    EXPECT_EQ(OnlyPrimitive().vertices[1].colour0.r, 0);
}

TEST_F(QGXRendererTest, RepeatedStateIsIssuedOnce)
{
    renderer.SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    renderer.SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    ASSERT_EQ(recorder.CountCalls("SetBlendMode"), 1u);
    EXPECT_EQ(recorder.GetCalls("SetBlendMode")[0].args, (std::vector<double>{1, 4, 1, 5}));
    // One times the source plus zero times the destination is the same as not blending, so the
    // renderer turns blending off instead of passing the factors on. The indices 1 and 2 below
    // also show that each real change issues exactly one call.
    renderer.SetBlendMode(BLEND_ONE, BLEND_ZERO);
    EXPECT_EQ(recorder.GetCalls("SetBlendMode")[1].args[0], double(GXBlendMode::None));
    // Destination colour as a source factor is the library's "other colour".
    renderer.SetBlendMode(BLEND_DST_COLOR, BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(recorder.GetCalls("SetBlendMode")[2].args, (std::vector<double>{1, 2, 5, 5}));

    // Filled and outlined boxes share one vertex layout, so only the first draw sets it up, and
    // neither touches the texture stages. The outline takes 5 vertices because a line strip must
    // return to its first corner.
    recorder.Clear();
    renderer.DrawAABB2d(Vector2(0, 0), Vector2(10, 10), Rgba::RED, true);
    renderer.DrawAABB2d(Vector2(0, 0), Vector2(10, 10), Rgba::RED, false);
    EXPECT_EQ(recorder.CountCalls("ClearVtxDesc"), 1u);
    EXPECT_EQ(recorder.CountCalls("SetTevOp"), 0u);
    ASSERT_EQ(recorder.GetPrimitives().size(), 2u);
    EXPECT_EQ(recorder.GetPrimitives()[0].vertices.size(), 4u);
    EXPECT_EQ(recorder.GetPrimitives()[1].type, GXPrimitive::LineStrip);
    EXPECT_EQ(recorder.GetPrimitives()[1].vertices.size(), 5u);
}

// DrawVector2d multiplies the width by 6 and clamps it to a byte: 1.5 gives 9, 50 gives 300 and so
// 255, -2 gives 0. Each draw makes two calls, the second putting back a width of 6, which is one
// pixel.
TEST_F(QGXRendererTest, WidthsGoOutInSixthsOfAPixelAndAreRestored)
{
    const struct
    {
        float pixels;
        double sixths;
    } cases[] = {{1.5f, 9}, {50.0f, 255}, {-2.0f, 0}};
    for (const auto& c : cases) {
        recorder.Clear();
        renderer.DrawVector2d(Vector2(0, 0), Vector2(5, 5), Rgba::WHITE, Rgba::BLACK, c.pixels);
        const auto widths = recorder.GetCalls("SetLineWidth");
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_EQ(widths[0].args[0], c.sixths) << c.pixels;
        EXPECT_EQ(widths[1].args[0], 6.0);
    }
    recorder.Clear();
    const Vector2 points[2] = {Vector2(0, 0), Vector2(1, 1)};
    renderer.DrawLines(points, 2, 50, Rgba::WHITE);
    // DrawLines sends the low byte of the width, so 50 pixels give 300 & 255 = 44, where
    // DrawVector2d above gave 255.
    EXPECT_EQ(recorder.GetCalls("SetLineWidth")[0].args[0], double(300 & 255));
    renderer.DrawPoint(Vector2(3, 4), 2.0f, Rgba::WHITE);
    EXPECT_EQ(recorder.GetCalls("SetPointSize")[0].args[0], 12.0);
    // A count of 0 must draw nothing: the two primitives are those of DrawLines and DrawPoint.
    renderer.DrawPoints(points, 0, 2.0f, Rgba::WHITE);
    EXPECT_EQ(recorder.GetPrimitives().size(), 2u);
}

// Popping at depth 1 is ignored, and does not even load a matrix again. At greater depth a pop has
// to load the matrix below into the hardware as well, which the identity at the end checks.
TEST_F(QGXRendererTest, CoordinateSystemStackNeverLosesItsLastMatrix)
{
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 1u);
    renderer.PopCoordinateSystem();
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 1u);
    EXPECT_EQ(recorder.CountCalls("LoadPosMtxImm"), 0u);

    renderer.PushCoordinateSystem();
    renderer.RotateCoordinateSystem2d(float(M_PI / 2), Vector2(10, 0));
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 2u);
    // The last column of the matrix is where it sends the origin. It is read before the pop below,
    // which loads another matrix into the same slot.
    const Mtx34& turned = theGX->GetPosMtx(GX_PNMTX0);
    // A quarter turn about (10, 0) takes the origin to (10, -10).
    EXPECT_NEAR(turned.m[0][3], 10.0f, 1e-4f);
    EXPECT_NEAR(turned.m[1][3], -10.0f, 1e-4f);
    renderer.PopCoordinateSystem();
    EXPECT_EQ(theGX->GetPosMtx(GX_PNMTX0), Mtx34::Identity());
}

// Clearing is done by drawing one quad with blending off under a projection of its own, hence two
// calls each of SetBlendMode and SetProjection: one to set, one to restore. The blend mode is set
// before the recorder is cleared, so its own call is not among the two.
TEST_F(QGXRendererTest, ClearingFillsTheViewportAndRestoresTheState)
{
    renderer.SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    recorder.Clear();
    renderer.ClearScreen(Rgba(10, 20, 30, 255));
    const auto blends = recorder.GetCalls("SetBlendMode");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args[0], double(GXBlendMode::None));
    EXPECT_EQ(blends[1].args, (std::vector<double>{1, 4, 1, 5}));
    EXPECT_EQ(OnlyPrimitive().type, GXPrimitive::Quads);
    EXPECT_EQ(recorder.CountCalls("SetProjection"), 2u);
}

// Each EXPECT_DEATH runs its statement in a child process, so the renderer here is still usable
// for the next one. The threadsafe style starts the test anew in that child rather than going on
// from a bare fork. The second argument must match what the dying child writes to stderr.
TEST(QGXRendererDeathTest, UnsupportedFactorsAndOperationsAreAssertions)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QGXRenderer renderer;
    renderer.Startup();
    EXPECT_DEATH(renderer.SetBlendMode(BLEND_SRC_COLOR, BLEND_ZERO), "Unsupported source blend factor");
    EXPECT_DEATH(renderer.SetBlendMode(BLEND_ONE, BLEND_DST_COLOR), "Unsupported destination blend factor");
    EXPECT_DEATH(renderer.SetVertexFormat(3, true), "Unknown vertex format");
    EXPECT_DEATH(renderer.ApplyCoordinateSystemTransformToPoint(Vector3()), "not implemented!");
    EXPECT_DEATH(renderer.CreateTexture(Image(ImageData()), TextureConfiguration()),
                 "This version of CreateTexture not yet implemented for the Wii");
}

// Textured drawing in pixel coordinates (y down) over a black frame buffer,
// with the texture files a test writes.
class QGXTexturedDrawTest : public TextureTestSupport::TextureTest
{
protected:
    // The coordinate system, viewport and scissor all span 640 x 480, so that a position given to
    // a draw call is the pixel it lands on. The recorder comes last, to leave this set-up out of
    // the counts, and TearDown undoes the steps in reverse.
    void SetUp() override
    {
        TextureTest::SetUp();
        renderer.Startup();
        renderer.SetCoordinateSystem2d(0, 0, 640, 480);
        theGX->SetViewport(0, 0, 640, 480, 0, 1);
        theGX->SetScissor(0, 0, 640, 480);
        theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
        theGX->SetRecorder(&recorder);
    }
    void TearDown() override
    {
        theGX->SetRecorder(nullptr);
        TextureTest::TearDown();
    }

    // An always-load texture over a file of one colour, so that drawing it
    // logs nothing.
    QGXTexture* Solid(const std::string& name, uint8_t r, uint8_t g, uint8_t b,
                      const TextureConfiguration& configuration = TextureConfiguration())
    {
        // The file is written here but the texture is not loaded until it is drawn or a test calls
        // Load. A companion named with _alpha must therefore be in place before that moment for
        // the texture to be masked.
        WriteTexture(name, 8, 8, r, g, b);
        auto* texture = static_cast<QGXTexture*>(renderer.CreateTexture(TextureTestSupport::Data(name), configuration));
        texture->SetToAlwaysLoad();
        return texture;
    }

    // Draws the whole texture, neither turned nor scaled, on 8 x 8 pixels. Tests step x by at
    // least 10, so that rectangles do not touch, and read the pixel 4 in from the corner.
    void Rect(const Texture& texture, float x, float y, const Rgba& colour = Rgba::WHITE)
    {
        renderer.DrawTexturedRect2d(texture, Vector2(x, y), Vector2(x + 8, y + 8), Vector2(0, 0), Vector2(1, 1), 0,
                                    Vector2(1, 1), colour);
    }

    // The pixel holds red in its lowest byte, then green, then blue; alpha is dropped.
    static std::vector<int> PixelAt(int x, int y)
    {
        const uint32_t pixel = theGX->GetPixel(x, y);
        return {int(pixel & 0xFF), int(pixel >> 8 & 0xFF), int(pixel >> 16 & 0xFF)};
    }

    // One step either way is allowed for rounding where colours are multiplied: 100 at alpha 128
    // is 100 * 128 / 255 = 50.2.
    static void ExpectPixelNear(int x, int y, std::vector<int> expected)
    {
        const std::vector<int> actual = PixelAt(x, y);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1) << "pixel " << x << ", " << y << " channel " << i;
    }

    QGXRenderer renderer;
    GXRecorder recorder;
};

TEST_F(QGXTexturedDrawTest, ArcsSliceTheirSweepAndEndExactlyAtIt)
{
    const QGXTexture* texture = Solid("gfx/arc", 255, 255, 255);
    const Vector2 centre(200, 200);
    renderer.DrawTexturedArc2d(*texture, centre, 100, 30, -100, Rgba::WHITE, -1);
    ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
    const GXRecorder::Primitive& fan = recorder.GetPrimitives()[0];
    EXPECT_EQ(fan.type, GXPrimitive::TriangleFan);
    EXPECT_EQ(fan.format, 1);
    // Radius 100 gives 28 slices to a full turn, about 12.86 degrees each. A sweep of 100 degrees
    // is 7.8 of them, rounded up to 8, which have 9 rim vertices.
    ASSERT_EQ(fan.vertices.size(), 10u);  // the centre and 8 slices
    EXPECT_EQ(fan.vertices[0].x, 200.0f);
    EXPECT_EQ(fan.vertices[0].s, 0.5f);
    EXPECT_EQ(fan.vertices[0].t, 0.5f);
    const auto degreesOf = [&](const GXRecorder::Vertex& v) {
        return std::atan2(v.y - centre.y, v.x - centre.x) * 180.0 / M_PI;
    };
    for (size_t i = 1; i < fan.vertices.size(); ++i) {
        // Rim vertices go back from 30 degrees in whole slices, the eighth at 30 - 7 * 360 / 28 =
        // -60. The last is put at the end of the sweep, 30 - 100 = -70, rather than at a whole
        // slice.
        const double expected = i + 1 < fan.vertices.size() ? 30.0 - (i - 1) * 360.0 / 28 : -70.0;
        EXPECT_NEAR(degreesOf(fan.vertices[i]), expected, 1e-3) << "vertex " << i;
        // The picture's middle lies on the centre and its width spans the diameter, 200, so the
        // rightmost point of the full circle would have s = 1.
        EXPECT_NEAR(fan.vertices[i].s, 0.5 + (fan.vertices[i].x - centre.x) / 200.0, 1e-6);
        EXPECT_NEAR(fan.vertices[i].t, 0.5 + (fan.vertices[i].y - centre.y) / 200.0, 1e-6);
    }

    recorder.Clear();
    // A sweep of 0 has no slices, so no primitive may be started for it.
    renderer.DrawTexturedArc2d(*texture, centre, 100, 30, 0, Rgba::WHITE, -1);
    EXPECT_TRUE(recorder.GetPrimitives().empty());

    renderer.DrawTexturedArc2d(*texture, centre, 100, 30, 360, Rgba::WHITE, -1);
    ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
    const auto& full = recorder.GetPrimitives()[0].vertices;
    // A full turn needs at least 30 vertices: the centre, 28 slices and the closing one. More are
    // accepted, since rounding may add a slice. The last must meet full[1], the first rim vertex,
    // as full[0] is the centre.
    EXPECT_GE(full.size(), 30u);
    EXPECT_NEAR(full.back().x, full[1].x, 1e-3);
    EXPECT_NEAR(full.back().y, full[1].y, 1e-3);
}

// One mode serves both directions. The vertical flag has no effect: with only it set the texture
// still repeats both ways, and with only the horizontal one it clamps both ways. A width of 100 is
// not a power of two, so it clamps although neither flag asks for it.
TEST_F(QGXTexturedDrawTest, OnlyPowerOfTwoTexturesTileAndTheHorizontalFlagDecides)
{
    const struct
    {
        uint16_t width, height;
        bool clampHorizontal, clampVertical;
        GXTexWrapMode wrap;
    } cases[] = {
        {100, 64, false, false, GXTexWrapMode::Clamp},
        {128, 64, false, true, GXTexWrapMode::Repeat},
        {128, 64, true, false, GXTexWrapMode::Clamp},
        {128, 64, true, true, GXTexWrapMode::Clamp},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each case writes a file of its own name, so no case can be given a texture made from an
        // earlier one's file.
        const std::string name = "gfx/wrap" + std::to_string(index++);
        WriteTexture(name, c.width, c.height);
        TextureConfiguration configuration;
        configuration.SetIsClampedHorizontal(c.clampHorizontal);
        configuration.SetIsClampedVertical(c.clampVertical);
        auto* texture = static_cast<QGXTexture*>(renderer.CreateTexture(TextureTestSupport::Data(name), configuration));
        ASSERT_TRUE(texture->Load());
        EXPECT_EQ(texture->GetWiiTexObj()->GetWrapS(), c.wrap) << c.width << "x" << c.height;
        EXPECT_EQ(texture->GetWiiTexObj()->GetWrapT(), c.wrap) << c.width << "x" << c.height;
        // Video memory is reckoned at 4 bytes a texel, so 128 x 64 counts as 32768 bytes.
        EXPECT_EQ(texture->GetVidMemBytes(), uint32_t(c.width) * c.height * 4);
    }
}

TEST_F(QGXTexturedDrawTest, AnAlphaTextureGivesItsGreenTimesTheVertexAlpha)
{
    const QGXTexture* solid = Solid("gfx/solid", 200, 100, 40);
    // The companion is found by the colour texture's name with _alpha added. Only its green, 128,
    // may count: 200 * 128 / 255 = 100. If red or blue were used by mistake, the 9 there would
    // give about 7.
    WriteTexture("gfx/masked_alpha", 8, 8, 9, 128, 9);
    const QGXTexture* masked = Solid("gfx/masked", 200, 100, 40);

    Rect(*solid, 0, 0);
    EXPECT_EQ(theGX->GetNumTevStages(), 1);
    EXPECT_EQ(solid->GetWiiAlphaTexObj(), nullptr);
    ExpectPixelNear(4, 4, {200, 100, 40});

    Rect(*masked, 20, 0);
    EXPECT_EQ(theGX->GetNumTevStages(), 2);
    EXPECT_NE(masked->GetWiiAlphaTexObj(), nullptr);
    ExpectPixelNear(24, 4, {100, 50, 20});
    // Vertex alpha multiplies the mask: 200 is halved once by the green and again by 128, giving
    // 50 over black.
    Rect(*masked, 40, 0, Rgba(255, 255, 255, 128));
    ExpectPixelNear(44, 4, {50, 25, 10});

    // Untextured drawing after a masked texture must drop the second stage and the texture
    // coordinates, or the box would still be shaded by the texture.
    renderer.DrawAABB2d(Vector2(60, 0), Vector2(68, 8), Rgba::WHITE, true);
    EXPECT_EQ(theGX->GetNumTevStages(), 1);
    EXPECT_EQ(theGX->GetNumTexGens(), 0);
    ExpectPixelNear(64, 4, {255, 255, 255});
}

TEST_F(QGXTexturedDrawTest, RectanglesTurnAndScaleAboutTheirCentre)
{
    const QGXTexture* texture = Solid("gfx/white", 255, 255, 255);
    renderer.DrawTexturedRect2d(*texture, Vector2(10, 20), Vector2(30, 60), Vector2(0, 0), Vector2(1, 0.5f), 0,
                                Vector2(1, 1), Rgba::WHITE);
    // With no turn and a scale of 1 the corners are sent as they are, and no matrix is loaded.
    EXPECT_EQ(recorder.CountCalls("LoadPosMtxImm"), 0u);
    ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
    const auto& quad = recorder.GetPrimitives()[0];
    EXPECT_EQ(quad.type, GXPrimitive::Quads);
    EXPECT_EQ(quad.format, 1);
    // Corners go from the top right down and round to the top left, y pointing down. The texture's
    // second corner is (1, 0.5), so the lower edge carries t = 0.5.
    const float expected[4][4] = {{30, 20, 1, 0}, {30, 60, 1, 0.5f}, {10, 60, 0, 0.5f}, {10, 20, 0, 0}};
    ASSERT_EQ(quad.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const GXRecorder::Vertex& v = quad.vertices[i];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.s, v.t}),
                  (std::vector<float>(expected[i], expected[i] + 4)))
            << "vertex " << i;
    }

    theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
    // A quarter turn makes the 20 x 40 rectangle cover x from 0 to 40 and y from 30 to 50. Pixel
    // (2, 40) is covered only when turned, (20, 25) only when not. The matrix used for the turn
    // must be gone afterwards.
    renderer.DrawTexturedRect2d(*texture, Vector2(10, 20), Vector2(30, 60), Vector2(0, 0), Vector2(1, 1), 90,
                                Vector2(1, 1), Rgba::WHITE);
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 1u);
    EXPECT_EQ(theGX->GetPosMtx(GX_PNMTX0), Mtx34::Identity());
    // Turned about (20, 40): 40 wide and 20 high.
    ExpectPixelNear(2, 40, {255, 255, 255});
    ExpectPixelNear(20, 25, {0, 0, 0});

    theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
    // Half the size about (20, 40) covers x from 15 to 25 and y from 30 to 50, so the last two
    // points, inside the full rectangle, stay black.
    renderer.DrawTexturedRect2d(*texture, Vector2(10, 20), Vector2(30, 60), Vector2(0, 0), Vector2(1, 1), 0,
                                Vector2(0.5f, 0.5f), Rgba::WHITE);
    ExpectPixelNear(20, 40, {255, 255, 255});
    ExpectPixelNear(12, 40, {0, 0, 0});
    ExpectPixelNear(20, 22, {0, 0, 0});
}

TEST_F(QGXTexturedDrawTest, TheSecondColourIsAddedAndTheTexturesStagesComeBack)
{
    const QGXTexture* solid = Solid("gfx/green", 100, 200, 40);
    const Rgba half(128, 128, 128, 255), added(10, 100, 255, 0);
    renderer.DrawTexturedTriangle2d(*solid, Vector2(0, 0), Vector2(0, 0), Vector2(8, 0), Vector2(1, 0),
                                    Vector2(0, 8), Vector2(0, 1), half, added);
    ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
    EXPECT_EQ(recorder.GetPrimitives()[0].type, GXPrimitive::Triangles);
    EXPECT_EQ(recorder.GetPrimitives()[0].format, 2);
    EXPECT_EQ(recorder.GetPrimitives()[0].vertices[2].colour1.b, 255);
    // The texture is multiplied by the first colour, then the second is added: 100 * 128 / 255 +
    // 10 = 60, 100 + 100 = 200, and 20 + 255 stops at 255.
    ExpectPixelNear(1, 1, {60, 200, 255});
    EXPECT_EQ(theGX->GetNumTevStages(), 1);

    WriteTexture("gfx/masked_alpha", 8, 8, 0, 128, 0);
    const QGXTexture* masked = Solid("gfx/masked", 200, 100, 40);
    renderer.DrawTexturedTriangle2d(*masked, Vector2(20, 0), Vector2(0, 0), Vector2(28, 0), Vector2(1, 0),
                                    Vector2(20, 8), Vector2(0, 1), Rgba::WHITE, Rgba(0, 0, 0, 0));
    EXPECT_EQ(theGX->GetNumTevStages(), 2);
    // The triangle used a stage for its added colour. The same masked texture drawn next must have
    // its alpha stage back, or the mask of 128 would not halve the colours.
    Rect(*masked, 40, 0);
    ExpectPixelNear(44, 4, {100, 50, 20});
}

// Stage set-up depends on the kind of texture, plain or with alpha, not on the texture itself. The
// test counts the calls when the kind stays and when it changes, then reads all the pixels at the
// end to show that the calls saved were not needed.
TEST_F(QGXTexturedDrawTest, TexturesOfOneKindInTurnBindOnlyTheirObjects)
{
    const QGXTexture* red = Solid("gfx/red", 200, 0, 0);
    const QGXTexture* blue = Solid("gfx/blue", 0, 0, 200);
    WriteTexture("gfx/half_alpha", 8, 8, 0, 128, 0);
    WriteTexture("gfx/whole_alpha", 8, 8, 0, 255, 0);
    const QGXTexture* half = Solid("gfx/half", 200, 100, 40);
    const QGXTexture* whole = Solid("gfx/whole", 40, 200, 100);
    const auto expectStagesSetUp = [&](size_t stageCalls, const char* what) {
        EXPECT_EQ(recorder.CountCalls("SetTevOrder") + recorder.CountCalls("SetTevOp") +
                      recorder.CountCalls("SetNumTevStages") + recorder.CountCalls("SetTevColorIn"),
                  stageCalls)
            << what;
    };

    // The first draw sets up the stages for plain textures; clearing the recorder after it leaves
    // only what the second texture costs.
    Rect(*red, 0, 0);
    recorder.Clear();
    Rect(*blue, 10, 0);
    EXPECT_EQ(recorder.CountCalls("LoadTexObj"), 1u);
    expectStagesSetUp(0, "a texture after another");
    recorder.Clear();
    Rect(*half, 20, 0);
    EXPECT_EQ(recorder.CountCalls("LoadTexObj"), 2u);
    expectStagesSetUp(6, "an alpha texture after a plain one");
    recorder.Clear();
    Rect(*whole, 30, 0);
    EXPECT_EQ(recorder.CountCalls("LoadTexObj"), 2u);
    expectStagesSetUp(0, "an alpha texture after another");
    recorder.Clear();
    // The recorder is not cleared between these two draws, so the 8 calls cover both changes: to
    // untextured drawing and back to a texture.
    renderer.DrawAABB2d(Vector2(40, 0), Vector2(48, 8), Rgba(0, 90, 0, 255), true);
    Rect(*red, 50, 0);
    expectStagesSetUp(8, "untextured drawing, then a texture");
    // A textured triangle takes stage 1 for its second colour: the next alpha texture sets it up again.
    renderer.DrawTexturedTriangle2d(*blue, Vector2(60, 0), Vector2(0, 0), Vector2(68, 0), Vector2(1, 0),
                                    Vector2(60, 8), Vector2(0, 1), Rgba::WHITE, Rgba(0, 0, 0, 0));
    Rect(*half, 70, 0);
    Rect(*blue, 80, 0);

    ExpectPixelNear(4, 4, {200, 0, 0});
    ExpectPixelNear(14, 4, {0, 0, 200});
    ExpectPixelNear(24, 4, {100, 50, 20});
    ExpectPixelNear(34, 4, {40, 200, 100});
    ExpectPixelNear(44, 4, {0, 90, 0});
    ExpectPixelNear(54, 4, {200, 0, 0});
    // The triangle's corners are (60, 0), (68, 0) and (60, 8), so its long side runs through (64,
    // 4). The pixel is taken near the right angle, well inside.
    ExpectPixelNear(61, 1, {0, 0, 200});
    ExpectPixelNear(74, 4, {100, 50, 20});
    ExpectPixelNear(84, 4, {0, 0, 200});
}

// Three textures are drawn without having been loaded by the test: one fetched outside
// registration, one fetched between BeginRegistration and EndRegistration, and one marked as
// always loaded. Only the first may log a line, and it is drawn all the same.
TEST_F(QGXTexturedDrawTest, TexturesLoadOnFirstUseWithAWarningUnlessWanted)
{
    WriteTexture("gfx/lazy", 8, 8, 0, 255, 0);
    WriteTexture("gfx/wanted", 8, 8);
    Texture* lazy = theTextureManager->GetTextureForName(TextureTestSupport::Data("gfx/lazy"), nullptr, true);
    theTextureManager->BeginRegistration(1);
    Texture* wanted = theTextureManager->GetTextureForName(TextureTestSupport::Data("gfx/wanted"), nullptr, true);
    theTextureManager->EndRegistration();
    const QGXTexture* always = Solid("gfx/always", 255, 255, 255);

    // The log is recorded from here, so its lines come from the drawing and not from fetching the
    // textures.
    ConsoleTestSupport::LogRecorder log;
    Rect(*lazy, 0, 0);
    Rect(*wanted, 10, 0);
    Rect(*always, 20, 0);
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{ConsoleTestSupport::Red(
                              "Registration error, texture 'gfx/lazy' not loaded during registration.\n")}));
    EXPECT_TRUE(lazy->IsLoaded());
    ExpectPixelNear(4, 4, {0, 255, 0});
}

// While it stands, the second region refuses a texture's decoded texels
// with their border (66 x 66 x 4 bytes) and anything larger.
struct SecondRegionShort
{
    // 66 x 66 is a 64 x 64 picture with one texel of border on each side, 17424 bytes at 4 a
    // texel. An 8 x 8 picture needs only 10 x 10 x 4 = 400 bytes and can still be decoded.
    SecondRegionShort() { Wii::g_heapManagers[Wii::MEM2]->FailRequestsOfAtLeast(66 * 66 * 4); }
    // A limit of 0 lifts the refusal. Without it the heap, which is shared, would go on refusing
    // in later tests.
    ~SecondRegionShort() { Wii::g_heapManagers[Wii::MEM2]->FailRequestsOfAtLeast(0); }
};

// Texels are decoded at the first drawing. Memory running out then (the
// second region full of sounds, say) leaves that texture out of drawing,
// named once; the rest draws on, and a rebuild tries it again.
TEST_F(QGXTexturedDrawTest, ATextureMemoryCannotDecodeIsLeftOutNamedOnce)
{
    WriteTexture("gfx/big", 64, 64, 0, 255, 0);
    auto* big = static_cast<QGXTexture*>(renderer.CreateTexture(TextureTestSupport::Data("gfx/big"), {}));
    big->SetToAlwaysLoad();
    const QGXTexture* small = Solid("gfx/small", 200, 0, 0);
    // Loading reads the file while memory is still to be had, so the shortage below can strike
    // only when the texels are decoded.
    ASSERT_TRUE(big->Load());
    ConsoleTestSupport::LogRecorder log;
    {
        // The decoded texels with their border.
        const SecondRegionShort fault;
        testing::internal::CaptureStdout();
        Rect(*small, 0, 0);
        Rect(*big, 10, 0);
        Rect(*big, 20, 0);
        renderer.DrawTexturedTriangle2d(*big, Vector2(30, 0), Vector2(0, 0), Vector2(38, 0), Vector2(1, 0),
                                        Vector2(30, 8), Vector2(0, 1), Rgba::WHITE, Rgba(0, 0, 0, 0));
        renderer.DrawTexturedArc2d(*big, Vector2(44, 4), 4, 0, 360, Rgba::WHITE, -1);
        Rect(*small, 50, 0);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{ConsoleTestSupport::Red(
                              "WARNING: Could not load image for texture 'gfx/big': it is too big for the game: "
                              "there is not enough memory for it.\n")}));
    // The two primitives are the small texture's rectangles, before and after. The big texture's
    // two rectangles, triangle and arc must not reach theGX, although only the first of them logs
    // the failure.
    EXPECT_EQ(recorder.GetPrimitives().size(), 2u);
    for (int x : {14, 24, 31, 44})
        ExpectPixelNear(x, 4, {0, 0, 0});
    ExpectPixelNear(54, 4, {200, 0, 0});
    IntVector2 mins, maxs;
    EXPECT_FALSE(big->FindTranslucentTexels(mins, maxs));

    // The failure is remembered with the loaded texture, so it has to be unloaded and loaded again
    // before decoding is tried anew. The shortage ended with the scope above, and this time the
    // picture is drawn.
    big->Unload();
    ASSERT_TRUE(big->Load());
    Rect(*big, 60, 0);
    ExpectPixelNear(64, 4, {0, 255, 0});
    EXPECT_TRUE(log.Take().empty());
}

// A colour texture is sampled merged with an alpha texture of its size,
// neither decoded apart: the merge is all the memory the two take. Memory
// that cannot hold it leaves the pair out, named once, as any texture. A
// large quad's shading kept from frame to frame only saves work: with
// memory short it is done without, and the drawing is the same.
// A picture's texels, decoded at its first drawing, are taken from the part
// its file was read in: a mod's from the mods' part, so that the game's own
// does not grow with what a mod's pictures show; a game's from the game's.
// A colour picture with an alpha picture is decoded merged with it.
TEST_F(QGXTexturedDrawTest, APicturesTexelsAreDecodedInThePartItsFileWasReadIn)
{
    struct Case
    {
        const char* name;
        bool isMod;
        bool hasAlpha;
    };
    const Case cases[] = {{"gfx/games", false, false}, {"gfx/mods", true, false}, {"gfx/modsAlpha", true, true}};
    // Kept to the end: the texels a texture drawn before keeps bound are
    // not given back meanwhile.
    std::vector<std::unique_ptr<QGXTexture>> textures;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageData image, alpha;
        WriteTexture(c.name, 64, 64, 0, 255, 0);
        ASSERT_TRUE(LoadImageData(image, TextureTestSupport::Data(c.name), "tpl"));
        // The alpha file is written for every case, but it is handed over only where hasAlpha is
        // set. The other cases must therefore show full green, not the masked 128.
        WriteTexture(std::string(c.name) + "_alpha", 64, 64, 128, 128, 128);
        ASSERT_TRUE(LoadImageData(alpha, TextureTestSupport::Data(std::string(c.name) + "_alpha"), "tpl"));
        QGXTexture* texture = static_cast<QGXTexture*>(renderer.CreateTexture(TextureTestSupport::Data(c.name), {}));
        textures.emplace_back(texture);
        {
            // The scope tells the heap whose file is being read, and it has ended by the time of
            // drawing. The texels can land in the right part only if the texture remembers where
            // its picture came from.
            const DataFileMemory::Scope reading(c.name, c.isMod);
            ASSERT_TRUE(texture->CreatePlatformTexture(image, c.hasAlpha ? &alpha : nullptr, {}));
        }

        // The first drawing decodes the texels, so the growth between the two statistics is what
        // that one Rect took.
        const Wii::WiiHeapManager::Statistics before = Wii::g_heapManagers[Wii::MEM2]->GetStatistics();
        Rect(*texture, x, 0);
        const Wii::WiiHeapManager::Statistics after = Wii::g_heapManagers[Wii::MEM2]->GetStatistics();
        // Blocks without their headers, and the mods' part's with them.
        const long taken = after.m_mainBytes - before.m_mainBytes;
        const long mods = after.m_modMainBytes - before.m_modMainBytes;
        // The decoded texels with their border.
        EXPECT_GE(taken, 66 * 66 * 4);
        // The mods' figure includes block headers, so it grows by at least as much as the total
        // without them. For the game's own picture it must not grow at all.
        if (c.isMod) {
            EXPECT_GE(mods, taken);
        } else {
            EXPECT_EQ(mods, 0);
        }
        ExpectPixelNear(int(x) + 4, 4, {0, c.hasAlpha ? 128 : 255, 0});
        x += 10;
    }
}

// While it stands, the mods' part of the second region's blocks has no
// room for a picture of 32 x 32 or more: what fills it is a mod's file's.
class ModsPartOfTheSecondRegionFull
{
public:
    ModsPartOfTheSecondRegionFull()
    {
        Wii::WiiHeapManager& mem2 = *Wii::g_heapManagers[Wii::MEM2];
        // Fills with blocks of 1 MiB until refused, then 64 KiB, then 4 KiB, so that the gap left
        // is too small for another 4096 bytes. A 32 x 32 picture decoded with its border needs 34
        // x 34 x 4 = 4624. The inner loop has no end of its own; std::bad_alloc ends it and moves
        // on to the next size.
        for (unsigned long size : {1ul << 20, 1ul << 16, 1ul << 12}) {
            try {
                // A file once refused may take what naming it needs past
                // the part: each block is a file of its own.
                for (;;) {
                    const DataFileMemory::Scope filler("mods/filler", true, false);
                    m_blocks.push_back(mem2.AllocateBlock(size));
                }
            } catch (const std::bad_alloc&) {
            }
        }
    }
    // Gives back each block it took, so that the next picture, or the next test, finds the part as
    // it was.
    ~ModsPartOfTheSecondRegionFull()
    {
        for (void* block : m_blocks)
            Wii::g_heapManagers[Wii::MEM2]->DeallocateBlock(block);
    }
    // A copy would hold the same blocks and free them a second time, so copying is ruled out.
    ModsPartOfTheSecondRegionFull(const ModsPartOfTheSecondRegionFull&) = delete;
    ModsPartOfTheSecondRegionFull& operator=(const ModsPartOfTheSecondRegionFull&) = delete;

private:
    std::vector<void*> m_blocks;
};

// A mod's picture in place of one of the game's is never drawn as nothing,
// whether the full mods' part refuses its file or, read before, its texels.
// One that keeps no more than the game's picture did is drawn as the game's
// own is; one that keeps more gives way to the game's own picture where the
// data folder still holds it under the mod's (a pack over it), else to the
// stand-in, which all of them share; each is named once, with why. A
// picture a mod only adds is left out as before.
TEST_F(QGXTexturedDrawTest, AModsPictureInTheGamesPlaceIsNeverDrawnAsNothing)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    using TextureTestSupport::MakeTextureFile;
    enum class Drawn
    {
        Replacement,
        GamesOwn,
        StandIn,
        Nothing,
    };
    struct Case
    {
        const char* name;
        // The mod's file, in the data folder unless over it.
        std::string file;
        bool isOverData;
        bool isListed;
        Drawn drawn;
        // Drawn with a mask of the game's as its alpha picture, which the
        // stand-in keeps: a map's layer over the balls covers only that.
        bool isMasked = false;
    };
    const std::string games = MakeTextureFile(64, 64, 0, 255, 0);
    const std::string red = MakeTextureFile(64, 64, 255, 0, 0);
    const std::string blue = MakeTextureFile(128, 128, 0, 0, 255);
    // What the game's picture keeps drawn: its file and its texels with their border.
    const std::size_t gamesDrawn = games.size() + 66 * 66 * 4;
    // The first two keep about what the game's picture does: one byte more, or a smaller picture.
    // The third has the same pixels but a file padded by a sixty-fourth of that total and 64
    // bytes, which is already too much. The 128 x 128 ones are well past it, and differ in whether
    // the game's file still lies beneath.
    const Case cases[] = {
        {"padded", red + '\0', false, true, Drawn::Replacement},
        {"smaller", MakeTextureFile(32, 32, 255, 0, 0), false, true, Drawn::Replacement},
        {"paddedPastAPart", red + std::string(gamesDrawn / 64 + 64, '\0'), false, true, Drawn::StandIn},
        {"larger", blue, false, true, Drawn::StandIn},
        {"largerMasked", blue, false, true, Drawn::StandIn, true},
        {"largerOverData", blue, true, true, Drawn::GamesOwn},
        {"added", red, false, false, Drawn::Nothing},
    };
    FileTestSupport::TempFolder over;
    std::string manifest;
    // Each moment has a folder of its own, so the second round works on other names and can log
    // its warnings afresh.
    for (const char* moment : {"read", "decoded"}) {
        for (const Case& c : cases) {
            const std::string path = std::string(moment) + "/gfx/" + c.name + ".tpl";
            m_data.Write(path, c.isOverData ? games : c.file);
            if (c.isOverData)
                over.Write(path, c.file);
            // The manifest gives the size and dimensions of the game's picture even where the file
            // in the folder is the mod's; that difference is what marks a replacement. The added
            // picture has no line, so nothing of the game's is known for it.
            if (c.isListed)
                manifest += std::to_string(games.size()) + " 64x64 " + path + "\n";
        }
        m_data.Write(std::string(moment) + "/gfx/mask.tpl", MakeTextureFile(64, 64, 128, 128, 128));
    }
    m_data.Write(DataSetManifest::FILE_NAME, manifest);
    // Both trees go under the same name, the over folder second, so its files stand over those of
    // the data folder. The manifest is tied to the first, whose files it lists, and has to be
    // written before this.
    auto* listed = new HostFolderTree("GameDataPath", m_data.Path(), false);
    theFileSystem->AddFileTree("GameDataPath", listed);
    theFileSystem->SetManifestTree(listed);
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", over.Path(), false));

    ConsoleTestSupport::LogRecorder log;
    const GXTexels* standIn = nullptr;
    float x = 0;
    for (const char* moment : {"read", "decoded"}) {
        std::vector<QGXTexture*> textures;
        for (const Case& c : cases) {
            const QuilPath name = TextureTestSupport::Data(std::string(moment) + "/gfx/" + c.name);
            const QuilPath mask = TextureTestSupport::Data(std::string(moment) + "/gfx/mask");
            textures.push_back(static_cast<QGXTexture*>(c.isMasked ? renderer.CreateTexture(name, mask, {})
                                                                   : renderer.CreateTexture(name, {})));
            textures.back()->SetToAlwaysLoad();
            // In this round the files are read while the mods' part has room, so only decoding can
            // be refused later. In the read round nothing is loaded yet, and the first Rect meets
            // the full part with the file itself.
            if (std::string(moment) == "decoded") {
                ASSERT_TRUE(textures.back()->Load()) << c.name;
            }
        }
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(moment) + " " + c.name);
            const GXTexObj* drawn;
            {
                // Filled again for each: a picture given way gives back its file.
                const ModsPartOfTheSecondRegionFull full;
                testing::internal::CaptureStdout();
                // Twice: named once.
                Rect(*textures[i], x, 0);
                Rect(*textures[i], x, 10);
                drawn = textures[i]->GetWiiTexObj();
                testing::internal::GetCapturedStdout();
            }
            switch (c.drawn) {
            case Drawn::Replacement:
                ExpectPixelNear(int(x) + 4, 4, {255, 0, 0});
                break;
            case Drawn::GamesOwn:
                ExpectPixelNear(int(x) + 4, 4, {0, 255, 0});
                // The mod's file is 128 wide, so a width of 64 shows that the game's picture was
                // loaded in its place.
                EXPECT_EQ(textures[i]->GetWidth(), 64);
                break;
            case Drawn::StandIn:
                ASSERT_TRUE(drawn);
                EXPECT_NE(PixelAt(int(x) + 4, 4), (std::vector<int>{0, 0, 0}));
                EXPECT_EQ(standIn ? standIn : standIn = drawn->GetTexels(), drawn->GetTexels());
                // Drawn at the game's picture's size, costing it nothing.
                EXPECT_EQ(textures[i]->GetWidth(), 64);
                EXPECT_EQ(textures[i]->GetVidMemBytes(), 0u);
                EXPECT_EQ(textures[i]->GetWiiAlphaTexObj() != nullptr, c.isMasked);
                break;
            case Drawn::Nothing:
                EXPECT_FALSE(drawn);
                ExpectPixelNear(int(x) + 4, 4, {0, 0, 0});
                break;
            }
            x += 10;
        }
        // Deleted before the next round, so that what these textures hold does not weigh on its
        // heap.
        for (QGXTexture* texture : textures)
            delete texture;
    }

    // Only the lines about giving way are compared; others, such as the one for the added picture,
    // pass unchecked.
    std::vector<std::string> givenWay;
    for (const ConsoleTestSupport::LogEntry& entry : log.Take()) {
        if (entry.text.find("in place of the game's is left out") != std::string::npos)
            givenWay.push_back(entry.text);
    }
    // Built in the order the pictures were drawn, since the lines are compared by position. Four
    // cases in each of two rounds give way, so 8 lines are expected although each picture was
    // drawn twice.
    std::vector<std::string> expected;
    for (const char* moment : {"read", "decoded"}) {
        for (const Case& c : cases) {
            if (c.drawn != Drawn::GamesOwn && c.drawn != Drawn::StandIn)
                continue;
            expected.push_back("WARNING: The mod's picture '" + std::string(moment) + "/gfx/" + c.name +
                               ".tpl' in place of the game's is left out: the mods' part of MEM2 is full: ");
            expected.back() += c.drawn == Drawn::GamesOwn ? "the game's own picture" : "a stand-in";
        }
    }
    ASSERT_EQ(givenWay.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = givenWay[i];
        // The 9 is the length of the text searched for, so the cut falls just after it. The part
        // before must match exactly. Between it and the ending the line gives its reason, which is
        // not compared; only the ending that names what is drawn instead is looked for.
        const std::size_t why = expected[i].find("is full: ") + 9;
        EXPECT_EQ(line.substr(0, why), expected[i].substr(0, why));
        EXPECT_NE(line.find("; " + expected[i].substr(why) + " is drawn in its place.\n"), std::string::npos)
            << line;
    }
}

TEST_F(QGXTexturedDrawTest, APairIsDecodedOnlyMergedAndTheShadingKeptIsASaving)
{
    WriteTexture("gfx/masked_alpha", 64, 64, 0, 128, 0);
    WriteTexture("gfx/masked", 64, 64, 200, 100, 40);
    auto* masked = static_cast<QGXTexture*>(renderer.CreateTexture(TextureTestSupport::Data("gfx/masked"), {}));
    masked->SetToAlwaysLoad();
    ASSERT_TRUE(masked->Load());
    // Measures the bytes in use in the second region; the difference across a draw is what
    // decoding took.
    const auto liveTexels = [] { return Wii::g_heapManagers[Wii::MEM2]->GetStatistics().m_mainBytes; };
    const auto before = liveTexels();
    Rect(*masked, 0, 0);
    ExpectPixelNear(4, 4, {100, 50, 20});
    // One decoded texture of 66 x 66 texels, not three.
    EXPECT_LT(liveTexels() - before, 2 * 66 * 66 * 4);

    // Loading again drops the merged texels, so the next draw has to decode them under the
    // shortage.
    masked->Unload();
    ASSERT_TRUE(masked->Load());
    const QGXTexture* white = Solid("gfx/white", 255, 255, 255);
    ConsoleTestSupport::LogRecorder log;
    {
        const SecondRegionShort fault;
        testing::internal::CaptureStdout();
        Rect(*masked, 10, 0);
        Rect(*masked, 20, 0);
        // The white texture itself is small enough to decode. Its quad covers 300 x 300 pixels,
        // and must come out whole without the shading that would otherwise be kept for it.
        renderer.DrawTexturedRect2d(*white, Vector2(0, 100), Vector2(300, 400), Vector2(0, 0), Vector2(1, 1), 0,
                                    Vector2(1, 1), Rgba::WHITE);
        testing::internal::GetCapturedStdout();
    }
    // The one line names both pictures, joined by an asterisk, since it is their merge that
    // failed. The second draw adds none, and neither does the white quad.
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{ConsoleTestSupport::Red(
                              "WARNING: Could not load image for texture 'gfx/masked*gfx/masked_alpha': it is too "
                              "big for the game: there is not enough memory for it.\n")}));
    ExpectPixelNear(14, 4, {0, 0, 0});
    ExpectPixelNear(24, 4, {0, 0, 0});
    // The middle and the last pixel inside the quad are white, while column 300, just past its
    // edge, stays black.
    ExpectPixelNear(150, 250, {255, 255, 255});
    ExpectPixelNear(299, 399, {255, 255, 255});
    ExpectPixelNear(300, 250, {0, 0, 0});
}

// The renderer skips binding a texture that is already bound, and the same QGXTexture keeps its
// address when it is rebuilt. The test makes sure that the skipping notices the new contents. The
// recorder is not cleared, so the counts of LoadTexObj add up from 1 to 3.
TEST_F(QGXTexturedDrawTest, ATextureRebuiltSinceItWasBoundIsBoundAgain)
{
    QGXTexture* texture = Solid("gfx/changing", 255, 0, 0);
    Rect(*texture, 0, 0);
    Rect(*texture, 10, 0);
    EXPECT_EQ(recorder.CountCalls("LoadTexObj"), 1u);
    ExpectPixelNear(14, 4, {255, 0, 0});

    // The file changes to blue under the same name, so a stale binding would show as red.
    WriteTexture("gfx/changing", 8, 8, 0, 0, 255);
    texture->Unload();
    texture->Load();
    Rect(*texture, 20, 0);
    EXPECT_EQ(recorder.CountCalls("LoadTexObj"), 2u);
    ExpectPixelNear(24, 4, {0, 0, 255});

    // Unloaded by a commit and drawn again: loaded on the spot and bound.
    texture->Unload();
    Rect(*texture, 30, 0);
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(recorder.CountCalls("LoadTexObj"), 3u);
    ExpectPixelNear(34, 4, {0, 0, 255});
}
} // namespace
