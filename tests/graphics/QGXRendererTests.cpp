#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "platform/wii/QGXRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A started renderer whose calls to the graphics layer are recorded.
class QGXRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer.Startup();
        theGX->SetRecorder(&recorder);
    }
    void TearDown() override { theGX->SetRecorder(nullptr); }

    const GXRecorder::Primitive& OnlyPrimitive() const
    {
        EXPECT_EQ(recorder.GetPrimitives().size(), 1u);
        return recorder.GetPrimitives().back();
    }

    QGXRenderer renderer;
    GXRecorder recorder;
};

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
    renderer.SetBlendMode(BLEND_ONE, BLEND_ZERO);
    EXPECT_EQ(recorder.GetCalls("SetBlendMode")[1].args[0], double(GXBlendMode::None));
    // Destination colour as a source factor is the library's "other colour".
    renderer.SetBlendMode(BLEND_DST_COLOR, BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(recorder.GetCalls("SetBlendMode")[2].args, (std::vector<double>{1, 2, 5, 5}));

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
    EXPECT_EQ(recorder.GetCalls("SetLineWidth")[0].args[0], double(300 & 255));
    renderer.DrawPoint(Vector2(3, 4), 2.0f, Rgba::WHITE);
    EXPECT_EQ(recorder.GetCalls("SetPointSize")[0].args[0], 12.0);
    renderer.DrawPoints(points, 0, 2.0f, Rgba::WHITE);
    EXPECT_EQ(recorder.GetPrimitives().size(), 2u);
}

TEST_F(QGXRendererTest, CoordinateSystemStackNeverLosesItsLastMatrix)
{
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 1u);
    renderer.PopCoordinateSystem();
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 1u);
    EXPECT_EQ(recorder.CountCalls("LoadPosMtxImm"), 0u);

    renderer.PushCoordinateSystem();
    renderer.RotateCoordinateSystem2d(float(M_PI / 2), Vector2(10, 0));
    EXPECT_EQ(renderer.GetCoordinateSystemDepth(), 2u);
    const Mtx34& turned = theGX->GetPosMtx(GX_PNMTX0);
    // A quarter turn about (10, 0) takes the origin to (10, -10).
    EXPECT_NEAR(turned.m[0][3], 10.0f, 1e-4f);
    EXPECT_NEAR(turned.m[1][3], -10.0f, 1e-4f);
    renderer.PopCoordinateSystem();
    EXPECT_EQ(theGX->GetPosMtx(GX_PNMTX0), Mtx34::Identity());
}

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

TEST(QGXRendererDeathTest, UnsupportedFactorsAndOperationsAreAssertions)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QGXRenderer renderer;
    renderer.Startup();
    EXPECT_DEATH(renderer.SetBlendMode(BLEND_SRC_COLOR, BLEND_ZERO), "Unsupported source blend factor");
    EXPECT_DEATH(renderer.SetBlendMode(BLEND_ONE, BLEND_DST_COLOR), "Unsupported destination blend factor");
    EXPECT_DEATH(renderer.SetVertexFormat(3, true), "Unknown vertex format");
    EXPECT_DEATH(renderer.ApplyCoordinateSystemTransformToPoint(Vector3()), "not implemented!");
}
} // namespace
