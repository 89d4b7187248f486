#include "graphics/PlatformRenderer.h"

#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "graphics/DebugScopedTimer.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RenderContext.h"
#include "graphics/VideoDevice.h"
#include "graphics/VideoMode.h"
#include "graphics/VideoSubsystem.h"

#include <algorithm>

namespace
{
// Kept for the console and the archive; no drawing on this platform reads them.
GameVarFloat gv_RenderMaxAspect("RenderMaxAspect", 1.5f, GameVar::ARCHIVE);
GameVarUnsigned gv_RenderMinWidth("RenderMinWidth", 800u, GameVar::ARCHIVE);
GameVarUnsigned gv_RenderMinHeight("RenderMinHeight", 600u, GameVar::ARCHIVE);
GameVarBool gv_RenderCreateDepthBuffer("RenderCreateDepthBuffer", false, GameVar::DONT_ARCHIVE);
GameVarBool gv_ShowRenderStats("ShowRenderStats", false, GameVar::DONT_ARCHIVE);

// An empty extent (a zero-sized window or viewport) gives 0, not a NaN that
// would spread through every later conversion.
float SafeRatio(int part, int extent)
{
    return extent != 0 ? static_cast<float>(part) / static_cast<float>(extent) : 0.0f;
}
}

void PlatformRenderer::Startup()
{
    PlatformStartup();
}

void PlatformRenderer::Shutdown()
{
    const std::vector<RenderContext*> contexts = m_renderContexts;
    for (RenderContext* context : contexts)
        DestroyRenderContext(context);
    PlatformShutdown();
}

void PlatformRenderer::ResetViewportAndScissor()
{
    ResetViewport();
    ResetScissor();
}

void PlatformRenderer::GetBlendFactorsByName(std::string name, BlendFactor& source, BlendFactor& destination)
{
    if (stricmp(name, "Normal") == 0) {
        source = BLEND_SRC_ALPHA;
        destination = BLEND_INV_SRC_ALPHA;
    } else if (stricmp(name, "Add") == 0) {
        source = BLEND_SRC_ALPHA;
        destination = BLEND_ONE;
    } else if (stricmp(name, "Multiply") == 0) {
        source = BLEND_ZERO;
        destination = BLEND_SRC_COLOR;
    } else {
        QUIL_FAIL("PlatformRenderer", "GetBlendFactorsByName : Unknown blend mode %s", name.c_str());
    }
}

void PlatformRenderer::ResetViewport()
{
    SetViewport(IntVector2(0, 0), GetWindowSize());
}

void PlatformRenderer::ResetScissor()
{
    SetScissor(IntVector2(0, 0), GetWindowSize());
}

void PlatformRenderer::ClipToWindow(const IntVector2& position, const IntVector2& size, IntVector2& topLeft,
                                    IntVector2& bottomRight) const
{
    const IntVector2 window = GetWindowSize();
    const IntVector2 end = position + size;
    topLeft = IntVector2(std::clamp(position.x, 0, window.x), std::clamp(position.y, 0, window.y));
    bottomRight = IntVector2(std::clamp(end.x, 0, window.x), std::clamp(end.y, 0, window.y));
}

void PlatformRenderer::SetViewport(const IntVector2& position, const IntVector2& size)
{
    IntVector2 topLeft;
    IntVector2 bottomRight;
    ClipToWindow(position, size, topLeft, bottomRight);
    const IntVector2 end = position + size;
    m_viewportLeft = SafeRatio(topLeft.x - position.x, size.x);
    m_viewportTop = SafeRatio(topLeft.y - position.y, size.y);
    m_viewportRight = 1.0f - SafeRatio(end.x - bottomRight.x, size.x);
    m_viewportBottom = 1.0f - SafeRatio(end.y - bottomRight.y, size.y);
    m_viewportPosition = topLeft;
    m_viewportSize = bottomRight - topLeft;
    PlatformSetViewport(m_viewportPosition, m_viewportSize);
}

void PlatformRenderer::SetScissor(const IntVector2& position, const IntVector2& size)
{
    IntVector2 topLeft;
    IntVector2 bottomRight;
    ClipToWindow(position, size, topLeft, bottomRight);
    PlatformSetScissor(topLeft, bottomRight - topLeft);
}

IntVector2 PlatformRenderer::GetPhysicalViewportSize() const
{
    if (m_viewportSize == IntVector2(0, 0))
        return GetWindowSize();
    return m_viewportSize;
}

void PlatformRenderer::SetCoordinateSystem2d(const AABB2& bounds)
{
    const AABB2 shown = ConvertCoordinateSystem2dBoundsToViewportBounds(bounds);
    PlatformSetCoordinateSystem2d(shown.mins.x, shown.mins.y, shown.maxs.x, shown.maxs.y);
}

void PlatformRenderer::SetCoordinateSystem2d(float left, float top, float right, float bottom)
{
    SetCoordinateSystem2d(AABB2(left, top, right, bottom));
}

AABB2 PlatformRenderer::ConvertCoordinateSystem2dBoundsToViewportBounds(const AABB2& bounds) const
{
    AABB2 shown;
    shown.mins.x = bounds.maxs.x * m_viewportLeft + bounds.mins.x * (1.0f - m_viewportLeft);
    shown.mins.y = bounds.maxs.y * m_viewportTop + bounds.mins.y * (1.0f - m_viewportTop);
    shown.maxs.x = bounds.maxs.x * m_viewportRight + bounds.mins.x * (1.0f - m_viewportRight);
    shown.maxs.y = bounds.maxs.y * m_viewportBottom + bounds.mins.y * (1.0f - m_viewportBottom);
    return shown;
}

Vector2 PlatformRenderer::ConvertScreenCoordinatesToVirtualCoordinates(const IntVector2& pixel,
                                                                       const AABB2& bounds) const
{
    const AABB2 shown = ConvertCoordinateSystem2dBoundsToViewportBounds(bounds);
    const IntVector2 offset = pixel - m_viewportPosition;
    const IntVector2 size = GetPhysicalViewportSize();
    const float tx = SafeRatio(offset.x, size.x);
    const float ty = SafeRatio(offset.y, size.y);
    return Vector2(shown.maxs.x * tx + shown.mins.x * (1.0f - tx), shown.maxs.y * ty + shown.mins.y * (1.0f - ty));
}

IntVector2 PlatformRenderer::ConvertVirtualCoordinatesToScreenCoordinates(const Vector2& point,
                                                                          const AABB2& bounds) const
{
    const AABB2 shown = ConvertCoordinateSystem2dBoundsToViewportBounds(bounds);
    const Vector2 offset = point - shown.mins;
    const Vector2 shownSize = shown.CalcSize();
    const IntVector2 size = GetPhysicalViewportSize();
    // A box of no width or height maps everything onto the viewport's corner.
    const int x = shownSize.x != 0.0f ? static_cast<int>(offset.x / shownSize.x * size.x) : 0;
    const int y = shownSize.y != 0.0f ? static_cast<int>(offset.y / shownSize.y * size.y) : 0;
    return m_viewportPosition + IntVector2(x, y);
}

void PlatformRenderer::ScaleCoordinateSystem2d(const Vector2& scale, const Vector2& pivot)
{
    ScaleCoordinateSystem3d(Vector3(scale.x, scale.y, 1.0f), Vector3(pivot.x, pivot.y, 0.0f));
}

void PlatformRenderer::RotateCoordinateSystem2d(float radians, const Vector2& pivot)
{
    TranslateCoordinateSystem3d(Vector3(pivot.x, pivot.y, 0.0f));
    RotateCoordinateSystem3d(radians, Vector3(0.0f, 0.0f, 1.0f));
    TranslateCoordinateSystem3d(Vector3(-pivot.x, -pivot.y, 0.0f));
}

void PlatformRenderer::DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                                          float rotationDegrees, const Vector2& scale, const Rgba& colour)
{
    DrawTexturedRect2d(texture, mins, maxs, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), rotationDegrees, scale, colour);
}

void PlatformRenderer::DrawTexturedRectCentered2d(const Texture& texture, const Vector2& centre, const Vector2& size,
                                                  float rotationDegrees, const Vector2& scale, const Rgba& colour)
{
    DrawTexturedRectCentered2d(texture, centre, size, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), rotationDegrees,
                               scale, colour);
}

void PlatformRenderer::DrawTexturedRectCentered2d(const Texture& texture, const Vector2& centre, const Vector2& size,
                                                  const Vector2& texCoordMins, const Vector2& texCoordMaxs,
                                                  float rotationDegrees, const Vector2& scale, const Rgba& colour)
{
    const Vector2 halfSize = size * 0.5f;
    DrawTexturedRect2d(texture, centre - halfSize, centre + halfSize, texCoordMins, texCoordMaxs, rotationDegrees,
                       scale, colour);
}

void PlatformRenderer::BeginRenderFrame()
{
    if (IsSafeToUseRenderContext())
        m_currentRenderContext->BeginFrame();
    PlatformBeginRenderFrame();
}

void PlatformRenderer::EndRenderFrame()
{
    DebugScopedTimer timer("PlatformRenderer::EndRenderFrame", false, true, LogSystem::DEFAULT_CHANNEL);
    if (m_currentRenderContext == m_defaultRenderContext) {
        ResetViewportAndScissor();
        DisplayErrorMessagesIfAny();
    }
    PlatformEndRenderFrame();
    bool presented = true;
    if (IsSafeToUseRenderContext())
        presented = m_currentRenderContext->EndFrame();
    PlatformEndRenderContextFrame(presented);
}

void PlatformRenderer::DisplayErrorMessagesIfAny()
{
    if (theApplication && theApplication->GetErrorFromList()) {
        if (m_currentRenderContext && !IsSafeToUseRenderContext())
            return;
        theEventSystem->Fire("OnPauseGame", nullptr);
        m_isErrorScreenShown = true;
        CoverViewport();
        return;
    }
    if (m_isErrorScreenShown) {
        theEventSystem->Fire("OnUnpauseGame", nullptr);
        m_isErrorScreenShown = false;
    }
}

void PlatformRenderer::CoverViewport()
{
    const Rgba opaqueBlack(0, 0, 0, 255);
    if (theGameRenderWindow.IsReady()) {
        const AABB2& bounds = theGameRenderWindow->GetViewportBounds();
        const Vector2 size = bounds.CalcSize();
        if (size.x > 0.0f && size.y > 0.0f) {
            DrawAABB2d(bounds.mins, bounds.maxs, opaqueBlack, true);
            return;
        }
    }
    const IntVector2 window = GetWindowSize();
    SetCoordinateSystem2d(0.0f, 0.0f, static_cast<float>(window.x), static_cast<float>(window.y));
    DrawAABB2d(Vector2(0.0f, 0.0f), Vector2(static_cast<float>(window.x), static_cast<float>(window.y)), opaqueBlack,
               true);
}

RenderContext* PlatformRenderer::CreateRenderContextForWindow(void* windowHandle, bool fullScreen)
{
    RenderContext* context = PlatformCreateRenderContextForWindow(windowHandle, fullScreen);
    m_renderContexts.push_back(context);
    return context;
}

void PlatformRenderer::DestroyRenderContext(RenderContext* context)
{
    const auto found = std::find(m_renderContexts.begin(), m_renderContexts.end(), context);
    if (found != m_renderContexts.end())
        m_renderContexts.erase(found);
    PlatformOnRenderContextDestroyed(context);
    if (m_currentRenderContext == context)
        m_currentRenderContext = nullptr;
    if (m_defaultRenderContext == context)
        m_defaultRenderContext = nullptr;
    delete context;
}

void PlatformRenderer::SetDefaultRenderContext(RenderContext* context)
{
    m_defaultRenderContext = context;
    if (context == m_currentRenderContext)
        return;
    m_currentRenderContext = context;
    if (context)
        context->MakeActive();
}

IntVector2 PlatformRenderer::GetWindowSize() const
{
    if (!theVideoSystem.DoesExist() || theVideoSystem->GetDevices().empty())
        return IntVector2(0, 0);
    const VideoMode* mode = theVideoSystem->GetDevices().front()->GetCurrentVideoMode();
    return IntVector2(static_cast<int>(mode->GetWidth()), static_cast<int>(mode->GetHeight()));
}
