/*
 * Lets tests watch what the PlatformRenderer base hands down to its backend without needing a
 * graphics device. A test calls the base's public methods; their clipped or converted results
 * arrive in the overrides here, which either append to a list or overwrite a last-value field. The
 * string log keeps the order of calls, while shapes, blend factors and the 2D coordinate system
 * are kept apart and leave no entry in it. Contexts come from a pointer the test sets beforehand,
 * and small accessors expose the base's protected state.
 */
#pragma once
// A renderer over a window of a chosen size that draws nothing and records
// what reaches it: the platform calls, the coordinate-system changes, the
// filled and outlined boxes, the textured rectangles and the blend factors.
#include "core/AABB2.h"
#include "core/Rgba.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RenderContext.h"

#include <string>
#include <utility>
#include <vector>

class RecordingRenderer : public PlatformRenderer
{
public:
    struct Box
    {
        Vector2 mins;
        Vector2 maxs;
        Rgba colour;
    };
    struct Rect
    {
        // Address of the caller's texture, not owned, so it may be followed only while that
        // texture lives.
        const Texture* texture;
        Vector2 mins;
        Vector2 maxs;
        Vector2 texCoordMins;
        Vector2 texCoordMaxs;
        Rgba colour;
        float rotationDegrees;
        Vector2 scale;
    };

    // The window size is fixed for the renderer's life, since GetWindowSize returns this stored
    // value and ChangeResolution does nothing.
    explicit RecordingRenderer(IntVector2 windowSize = IntVector2(640, 480)) : m_windowSize(windowSize) {}

    // Holds transform, push, pop and platform entries in call order. Entries pile up until a test
    // clears them, so clear before the step whose calls are compared exactly.
    std::vector<std::string> calls;
    std::vector<Box> fills;
    std::vector<Box> outlines;
    std::vector<Rect> rects;
    std::vector<std::pair<BlendFactor, BlendFactor>> blends;
    struct Arc
    {
        const Texture* texture;
        Vector2 centre;
        float radius;
        float startDegrees;
        float sweepDegrees;
        Rgba colour;
    };
    std::vector<Arc> arcs;
    // Minus one marks a rectangle that never arrived. Zero would not do, because clipping can give
    // a zero position or size.
    IntVector2 viewportPosition{-1, -1}, viewportSize{-1, -1}, scissorPosition{-1, -1}, scissorSize{-1, -1};
    AABB2 coordinateSystem;
    // Handed out by PlatformCreateRenderContextForWindow; null acts out a failed creation. This
    // class never deletes it: the base does so in DestroyRenderContext or Shutdown, so a test must
    // not delete it as well.
    RenderContext* contextToCreate = nullptr;

    // The four edges are fractions of the requested viewport, not pixels: a viewport with a tenth
    // cut off at the left gives Left() 0.1.
    float Left() const { return m_viewportLeft; }
    float Top() const { return m_viewportTop; }
    float Right() const { return m_viewportRight; }
    float Bottom() const { return m_viewportBottom; }
    RenderContext* Current() const { return m_currentRenderContext; }
    size_t ContextCount() const { return m_renderContexts.size(); }

    using PlatformRenderer::DrawAABB2d;
    using PlatformRenderer::DrawTexturedRect2d;
    // An override hides the base's other overloads of the same name, so the using declarations
    // above are needed to keep those callable on this class.
    void DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                            const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                            const Vector2& scale, const Rgba& colour) override
    {
        // The initialiser follows the field order of Rect, where colour comes before rotation and
        // scale, unlike in the parameter list.
        rects.push_back({&texture, mins, maxs, texCoordMins, texCoordMaxs, colour, rotationDegrees, scale});
    }
    void DrawTexturedTriangle2d(const Texture&, const Vector2&, const Vector2&, const Vector2&, const Vector2&,
                                const Vector2&, const Vector2&, const Rgba&, Rgba) override {}
    void DrawTexturedTriangle3d(const Texture&, const Vector3&, const Vector2&, const Vector3&, const Vector2&,
                                const Vector3&, const Vector2&, const Rgba&) override {}
    void ChangeResolution(int, int, bool) override {}
    void ClearScreen(const Rgba&) override {}
    void TranslateCoordinateSystem3d(const Vector3& v) override { Record("translate", v); }
    void RotateCoordinateSystem3d(float radians, const Vector3& axis) override
    {
        // The angle becomes part of the label, so half a radian about z reads "rotate 0.500000
        // 0.000000 0.000000 1.000000".
        Record("rotate " + std::to_string(radians), axis);
    }
    void ApplyPerspectiveToCoordinateSystem3d(float, float, float, float, float, float) override {}
    // One scale call adds two log entries, the factors and then the pivot.
    void ScaleCoordinateSystem3d(const Vector3& scale, const Vector3& pivot) override
    {
        Record("scale", scale);
        Record("pivot", pivot);
    }
    // Returns the point unchanged, so recorded translations, rotations and scales have no effect
    // on it.
    Vector3 ApplyCoordinateSystemTransformToPoint(const Vector3& point) override { return point; }
    void PushCoordinateSystem() override { calls.push_back("push"); }
    void PopCoordinateSystem() override { calls.push_back("pop"); }
    void SetCurrentTexture(const Texture*, bool) override {}
    void DrawVector2d(const Vector2&, const Vector2&, const Rgba&, const Rgba&, float) override {}
    void DrawCircle2d(const Vector2&, float, const Rgba&, int) override {}
    void DrawGradientCircle2d(const Vector2&, float, const Rgba&, const Rgba&, int) override {}
    void DrawTexturedArc2d(const Texture& texture, const Vector2& centre, float radius, float startDegrees,
                           float sweepDegrees, const Rgba& colour, int) override
    {
        arcs.push_back({&texture, centre, radius, startDegrees, sweepDegrees, colour});
    }
    void DrawAABB2d(const Vector2& mins, const Vector2& maxs, const Rgba& colour, bool filled) override
    {
        (filled ? fills : outlines).push_back({mins, maxs, colour});
    }
    void DrawPoint(const Vector2&, float, const Rgba&) override {}
    void DrawPoints(const Vector2*, int, float, const Rgba&) override {}
    void DrawLines(const Vector2*, int, int, const Rgba&) override {}
    void SetBlendMode(BlendFactor source, BlendFactor destination) override { blends.emplace_back(source, destination); }
    Texture* CreateTexture(const QuilPath&, const QuilPath&, const TextureConfiguration&) override { return nullptr; }
    Texture* CreateTexture(const QuilPath&, const TextureConfiguration&) override { return nullptr; }
    Texture* CreateTexture(const Image&, const TextureConfiguration&) override { return nullptr; }

protected:
    void PlatformStartup() override { calls.push_back("PlatformStartup"); }
    void PlatformShutdown() override { calls.push_back("PlatformShutdown"); }
    void PlatformBeginRenderFrame() override { calls.push_back("PlatformBeginRenderFrame"); }
    void PlatformEndRenderFrame() override { calls.push_back("PlatformEndRenderFrame"); }
    void PlatformSetViewport(const IntVector2& position, const IntVector2& size) override
    {
        calls.push_back("PlatformSetViewport");
        viewportPosition = position;
        viewportSize = size;
    }
    void PlatformSetCoordinateSystem2d(float left, float top, float right, float bottom) override
    {
        // Only the latest bounds are kept, with left and top as the minimum corner. The call is
        // not logged.
        coordinateSystem = AABB2(left, top, right, bottom);
    }
    void PlatformSetScissor(const IntVector2& position, const IntVector2& size) override
    {
        calls.push_back("PlatformSetScissor");
        scissorPosition = position;
        scissorSize = size;
    }
    // Each call returns the same pointer until the test changes it, so set a new one before
    // creating a second context.
    RenderContext* PlatformCreateRenderContextForWindow(void*, bool) override { return contextToCreate; }
    bool IsSafeToUseRenderContext() const override { return m_currentRenderContext != nullptr; }
    IntVector2 GetWindowSize() const override { return m_windowSize; }

private:
    void Record(const std::string& what, const Vector3& v)
    {
        // std::to_string prints six decimals, so expected strings must spell out values such as
        // 10.000000.
        calls.push_back(what + " " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z));
    }

    IntVector2 m_windowSize;
};
