/*
 * Checks PlatformRenderer through RecordingRenderer: viewport and scissor clipping, conversion
 * between screen and virtual coordinates, 2D transforms, the frame sequence and context lifetime.
 * Blend mode names and the queued game variables are tested without a renderer. The renderer tests
 * each build their own recorder with a chosen window size, call the public interface and compare
 * what was recorded. Expected log entries are matched as whole lists, so an extra, lost or
 * reordered call fails the test.
 */
#include "console/AutoRegisteringGameVars.h"
#include "console/GameVar.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RenderContext.h"
#include "tests/graphics/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Counts activations and frames in itself, but destructions in an int owned by the test, because
// that number is read after the object is gone. The int must outlive the context.
class CountingContext : public RenderContext
{
public:
    explicit CountingContext(int& destroyed) : m_destroyed(destroyed) {}
    ~CountingContext() override { ++m_destroyed; }
    void MakeActive() override { ++activations; }
    void BeginFrame() override { ++frames; }
    bool EndFrame() override { return true; }

    int activations = 0;
    int frames = 0;

private:
    int& m_destroyed;
};

// The request spans x from -100 to 900 in a window 800 wide, so 100 pixels are lost on each side
// and the platform gets only the visible 800.
TEST(PlatformRendererViewport, ClippedViewportKeepsTheVisibleShareOfTheVirtualBounds)
{
    RecordingRenderer renderer(IntVector2(800, 600));
    renderer.SetViewport(IntVector2(-100, 0), IntVector2(1000, 600));

    EXPECT_EQ(renderer.viewportPosition, IntVector2(0, 0));
    EXPECT_EQ(renderer.viewportSize, IntVector2(800, 600));
    EXPECT_EQ(renderer.GetPhysicalViewportSize(), IntVector2(800, 600));
    // Edges are measured within the requested width: (0 + 100) / 1000 gives 0.1 and (800 + 100) /
    // 1000 gives 0.9. The height fits, so it keeps 0 to 1.
    EXPECT_FLOAT_EQ(renderer.Left(), 0.1f);
    EXPECT_FLOAT_EQ(renderer.Top(), 0.0f);
    EXPECT_FLOAT_EQ(renderer.Right(), 0.9f);
    EXPECT_FLOAT_EQ(renderer.Bottom(), 1.0f);

    const AABB2 bounds(0.0f, 0.0f, 1000.0f, 600.0f);
    const AABB2 shown = renderer.ConvertCoordinateSystem2dBoundsToViewportBounds(bounds);
    // The same fractions applied to bounds 1000 wide leave 100 to 900, so the picture is cropped
    // and not squeezed into the smaller viewport.
    EXPECT_FLOAT_EQ(shown.mins.x, 100.0f);
    EXPECT_FLOAT_EQ(shown.mins.y, 0.0f);
    EXPECT_FLOAT_EQ(shown.maxs.x, 900.0f);
    EXPECT_FLOAT_EQ(shown.maxs.y, 600.0f);

    renderer.SetCoordinateSystem2d(bounds);
    EXPECT_EQ(renderer.coordinateSystem, shown);

    const Vector2 virtualPoint = renderer.ConvertScreenCoordinatesToVirtualCoordinates(IntVector2(400, 150), bounds);
    // Screen x 400 is halfway across the 800 visible pixels, and halfway from 100 to 900 is 500.
    EXPECT_FLOAT_EQ(virtualPoint.x, 500.0f);
    EXPECT_FLOAT_EQ(virtualPoint.y, 150.0f);
    EXPECT_EQ(renderer.ConvertVirtualCoordinatesToScreenCoordinates(Vector2(500.0f, 150.0f), bounds),
              IntVector2(400, 150));
    // The virtual point at the cropped left edge lands on the first visible pixel.
    EXPECT_EQ(renderer.ConvertVirtualCoordinatesToScreenCoordinates(Vector2(100.0f, 0.0f), bounds),
              IntVector2(0, 0));
}

// Both ends of a rectangle are clamped to the window. The viewport from 900 to 1000 becomes 800 to
// 800 with no width, while the scissor from -10 to 20 keeps 20 pixels and the one from 590 to 620
// keeps 10.
TEST(PlatformRendererViewport, RectanglesOutsideTheWindowCollapseOntoItsEdge)
{
    RecordingRenderer renderer(IntVector2(800, 600));
    renderer.SetViewport(IntVector2(900, 100), IntVector2(100, 200));
    EXPECT_EQ(renderer.viewportPosition, IntVector2(800, 100));
    EXPECT_EQ(renderer.viewportSize, IntVector2(0, 200));

    renderer.SetScissor(IntVector2(-10, 590), IntVector2(30, 30));
    EXPECT_EQ(renderer.scissorPosition, IntVector2(0, 590));
    EXPECT_EQ(renderer.scissorSize, IntVector2(20, 10));
    // The scissor stores nothing: the viewport is as it was.
    EXPECT_EQ(renderer.GetPhysicalViewportSize(), IntVector2(0, 200));
}

// With no SetViewport call the window serves as the viewport: 400 of 1600 pixels is a quarter,
// which is 200 of 800 virtual units.
TEST(PlatformRendererViewport, UnsetViewportConvertsThroughTheWholeWindow)
{
    RecordingRenderer renderer(IntVector2(1600, 1200));
    EXPECT_EQ(renderer.GetPhysicalViewportSize(), IntVector2(1600, 1200));
    const Vector2 point =
        renderer.ConvertScreenCoordinatesToVirtualCoordinates(IntVector2(400, 300), AABB2(0.0f, 0.0f, 800.0f, 600.0f));
    EXPECT_FLOAT_EQ(point.x, 200.0f);
    EXPECT_FLOAT_EQ(point.y, 150.0f);
}

// A window without area would put a zero divisor into the fractions and conversions. Bounds must
// then come back unchanged, and points must stay finite.
TEST(PlatformRendererViewport, EmptyRequestsAndWindowsGiveFiniteCoordinates)
{
    RecordingRenderer renderer(IntVector2(0, 0));
    renderer.ResetViewport();
    const AABB2 bounds(0.0f, 0.0f, 800.0f, 600.0f);
    const AABB2 shown = renderer.ConvertCoordinateSystem2dBoundsToViewportBounds(bounds);
    EXPECT_EQ(shown, bounds);
    const Vector2 point = renderer.ConvertScreenCoordinatesToVirtualCoordinates(IntVector2(5, 5), bounds);
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    EXPECT_EQ(renderer.ConvertVirtualCoordinatesToScreenCoordinates(Vector2(10.0f, 10.0f), AABB2()),
              IntVector2(0, 0));
}

// Rotation about a pivot is three steps: move to the pivot, turn about the z axis, move back.
// Scaling passes its pivot along instead, with a z factor of 1 so that depth is unchanged.
TEST(PlatformRendererTransforms, TwoDimensionalRotationAndScaleGoThroughThe3dOperations)
{
    RecordingRenderer renderer(IntVector2(800, 600));
    renderer.RotateCoordinateSystem2d(0.5f, Vector2(10.0f, 20.0f));
    renderer.ScaleCoordinateSystem2d(Vector2(2.0f, 3.0f), Vector2(4.0f, 5.0f));
    const std::vector<std::string> expected = {
        "translate 10.000000 20.000000 0.000000", "rotate 0.500000 0.000000 0.000000 1.000000",
        "translate -10.000000 -20.000000 0.000000", "scale 2.000000 3.000000 1.000000",
        "pivot 4.000000 5.000000 0.000000",
    };
    EXPECT_EQ(renderer.calls, expected);
}

TEST(PlatformRendererFrame, EndingAFrameResetsViewportAndScissorBeforePresenting)
{
    RecordingRenderer renderer(IntVector2(640, 480));
    renderer.BeginRenderFrame();
    renderer.SetViewport(IntVector2(10, 10), IntVector2(100, 100));
    // Drops the entries from beginning the frame and setting the viewport, so the list compared
    // below holds only what EndRenderFrame causes.
    renderer.calls.clear();
    renderer.EndRenderFrame();
    const std::vector<std::string> expected = {"PlatformSetViewport", "PlatformSetScissor", "PlatformEndRenderFrame"};
    EXPECT_EQ(renderer.calls, expected);
    // The 100 by 100 viewport has been replaced by the full window.
    EXPECT_EQ(renderer.viewportSize, IntVector2(640, 480));
    EXPECT_EQ(renderer.scissorSize, IntVector2(640, 480));
}

TEST(PlatformRendererFrame, RenderContextsAreListedAndDestroyedAtShutdown)
{
    // Declared before the renderer, and so destroyed after it, because the contexts keep a
    // reference to this counter.
    int destroyed = 0;
    RecordingRenderer renderer(IntVector2(640, 480));
    EXPECT_EQ(renderer.CreateRenderContextForWindow(nullptr, true), nullptr);
    auto* context = new CountingContext(destroyed);
    renderer.contextToCreate = context;
    renderer.SetDefaultRenderContext(renderer.CreateRenderContextForWindow(nullptr, false));
    // The null result of the failed creation is listed too, which makes two entries with one real
    // context.
    EXPECT_EQ(renderer.ContextCount(), 2u);
    EXPECT_EQ(renderer.Current(), context);
    EXPECT_EQ(context->activations, 1);
    renderer.BeginRenderFrame();
    EXPECT_EQ(context->frames, 1);

    // A destroyed context is no longer drawn to.
    renderer.DestroyRenderContext(context);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(renderer.Current(), nullptr);
    // Must cope with having no current context; touching the deleted one here would be a use after
    // free.
    renderer.BeginRenderFrame();

    // The old pointer now refers to a deleted object, so it is replaced before the next creation.
    renderer.contextToCreate = new CountingContext(destroyed);
    renderer.CreateRenderContextForWindow(nullptr, false);
    renderer.calls.clear();
    renderer.Shutdown();
    // The second context was never made the default, yet Shutdown destroys it because it is in the
    // list.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(renderer.ContextCount(), 0u);
    EXPECT_EQ(renderer.calls, std::vector<std::string>{"PlatformShutdown"});
}

TEST(PlatformRendererBlendModes, NamesMatchInAnyCase)
{
    struct Case
    {
        const char* name;
        BlendFactor source;
        BlendFactor destination;
    };
    const Case cases[] = {
        {"Normal", BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA}, {"normal", BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA},
        {"ADD", BLEND_SRC_ALPHA, BLEND_ONE},              {"Add", BLEND_SRC_ALPHA, BLEND_ONE},
        {"Multiply", BLEND_ZERO, BLEND_SRC_COLOR},        {"mULTIPLY", BLEND_ZERO, BLEND_SRC_COLOR},
    };
    for (const Case& c : cases) {
        // The starting pair matches no row in either factor, so a call that left an output
        // untouched would fail.
        BlendFactor source = BLEND_ONE;
        BlendFactor destination = BLEND_ZERO;
        PlatformRenderer::GetBlendFactorsByName(c.name, source, destination);
        EXPECT_EQ(source, c.source) << c.name;
        EXPECT_EQ(destination, c.destination) << c.name;
    }
}

TEST(PlatformRendererBlendModesDeathTest, AnUnknownNameIsAnAssertion)
{
    // The threadsafe style runs the test afresh in a child process instead of carrying on from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BlendFactor source = BLEND_ONE;
    BlendFactor destination = BLEND_ZERO;
    // Any non-zero status passes, so the check does not depend on how the assertion ends the
    // process; the message must also appear on stderr.
    EXPECT_EXIT(PlatformRenderer::GetBlendFactorsByName("Screen", source, destination),
                [](int status) { return status != 0; }, "GetBlendFactorsByName : Unknown blend mode Screen");
}

TEST(PlatformRendererGameVars, AreRegisteredWithTheirDefaultsAndArchiveFlags)
{
    struct Expected
    {
        const char* name;
        const char* value;
        bool archived;
    };
    const Expected expected[] = {
        {"RenderMaxAspect", "1.5", true},        {"RenderMinWidth", "800", true},
        {"RenderMinHeight", "600", true},        {"RenderCreateDepthBuffer", "false", false},
        {"ShowRenderStats", "false", false},
    };
    const std::vector<GameVar*> queued = AutoRegisteringGameVars::GetAutoRegisteredGameVarsForRegistration();
    for (const Expected& e : expected) {
        // The search does not stop at the first match, so with duplicate names the last one queued
        // is checked.
        const GameVar* found = nullptr;
        for (GameVar* variable : queued) {
            if (variable->GetName().GetAsString() == e.name)
                found = variable;
        }
        // A missing variable ends the test here, before found is dereferenced, and also skips the
        // registration loop below.
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(const_cast<GameVar*>(found)->ToString(), e.value) << e.name;
        EXPECT_EQ(found->IsArchived(), e.archived) << e.name;
        EXPECT_EQ(found->GetDescription(), "(No description)") << e.name;
    }
    for (GameVar* variable : queued)
        AutoRegisteringGameVars::RegisterGameVar(variable);
}
}
