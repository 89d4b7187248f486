/*
 * Does the drawing work that needs no knowledge of the device: clipping the viewport, converting
 * between pixels and virtual coordinates, laying out text and keeping the list of render contexts.
 * Device work goes to the Platform functions. SetViewport stores the clipped rectangle and the
 * shares of the requested one that remain visible, and the coordinate functions read these, so a
 * viewport must be set before a coordinate system that depends on it. A frame runs from
 * BeginRenderFrame to EndRenderFrame, which adds the error screen or the custom cursor on top
 * before the context ends its frame.
 */
#include "graphics/PlatformRenderer.h"

#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "graphics/Cursor.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/DebugScopedTimer.h"
#include "graphics/FontBitmap.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RenderContext.h"
#include "graphics/Texture.h"
#include "graphics/VideoDevice.h"
#include "graphics/VideoMode.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputSubsystem.h"

#include <algorithm>
#include <cmath>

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
constexpr float ERROR_SCREEN_TEXT_SIZE = 48.0f;
constexpr float TEXT_DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

float SafeRatio(int part, int extent)
{
    // Converted before dividing, so 160 of 640 gives 0.25 rather than the 0 of an integer
    // division.
    return extent != 0 ? static_cast<float>(part) / static_cast<float>(extent) : 0.0f;
}
}

void PlatformRenderer::Startup()
{
    PlatformStartup();
}

void PlatformRenderer::Shutdown()
{
    // Looped over as a copy, because DestroyRenderContext erases from the member list and would
    // invalidate the iteration.
    const std::vector<RenderContext*> contexts = m_renderContexts;
    for (RenderContext* context : contexts)
        DestroyRenderContext(context);
    // Comes last, so the platform is still up while the contexts are destroyed.
    PlatformShutdown();
}

void PlatformRenderer::ResetViewportAndScissor()
{
    ResetViewport();
    ResetScissor();
}

// Names match without regard to case. The factors weigh the new colour and the one already there:
// with alpha 0.25, Normal keeps 0.75 of the old colour, while Add keeps it whole and adds a
// quarter of the new. Multiply drops the source term and scales the old colour by the new. An
// unknown name leaves both results unset by this function.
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

// Clamps the two corners separately, so a rectangle wholly outside collapses to an empty one at
// the window's edge and never gets a negative size from a positive one. In a window 640 wide, x
// 700 with width 100 becomes 640 to 640.
void PlatformRenderer::ClipToWindow(const IntVector2& position, const IntVector2& size, IntVector2& topLeft,
                                    IntVector2& bottomRight) const
{
    const IntVector2 window = GetWindowSize();
    const IntVector2 end = position + size;
    topLeft = IntVector2(std::clamp(position.x, 0, window.x), std::clamp(position.y, 0, window.y));
    bottomRight = IntVector2(std::clamp(end.x, 0, window.x), std::clamp(end.y, 0, window.y));
}

// A viewport may reach past the window. The part outside is cut off, and the four shares record
// which stretch of the requested rectangle is left, so that SetCoordinateSystem2d can crop its
// bounds to match and the picture is not squeezed. An uncut viewport has shares 0 and 1.
void PlatformRenderer::SetViewport(const IntVector2& position, const IntVector2& size)
{
    IntVector2 topLeft;
    IntVector2 bottomRight;
    ClipToWindow(position, size, topLeft, bottomRight);
    const IntVector2 end = position + size;
    // With x -100 and width 400, the clipped left edge is 0, so the share is 100 / 400 = 0.25: the
    // first quarter is hidden.
    m_viewportLeft = SafeRatio(topLeft.x - position.x, size.x);
    m_viewportTop = SafeRatio(topLeft.y - position.y, size.y);
    // Measured from the far edge: x 500 with width 200 ends at 700, a window 640 wide cuts off 60,
    // and the share is 1 - 60 / 200 = 0.7.
    m_viewportRight = 1.0f - SafeRatio(end.x - bottomRight.x, size.x);
    m_viewportBottom = 1.0f - SafeRatio(end.y - bottomRight.y, size.y);
    m_viewportPosition = topLeft;
    m_viewportSize = bottomRight - topLeft;
    PlatformSetViewport(m_viewportPosition, m_viewportSize);
}

// Clipped like the viewport, but nothing is remembered: a scissor hides pixels without changing
// how coordinates map.
void PlatformRenderer::SetScissor(const IntVector2& position, const IntVector2& size)
{
    IntVector2 topLeft;
    IntVector2 bottomRight;
    ClipToWindow(position, size, topLeft, bottomRight);
    PlatformSetScissor(topLeft, bottomRight - topLeft);
}

IntVector2 PlatformRenderer::GetPhysicalViewportSize() const
{
    // Zero in both directions stands for no usable viewport, and the window's size is taken
    // instead. A viewport empty in only one direction is returned as it is, and SafeRatio covers
    // that zero.
    if (m_viewportSize == IntVector2(0, 0))
        return GetWindowSize();
    return m_viewportSize;
}

// Takes the bounds meant for the whole requested viewport and passes on only the part still
// visible. A later SetViewport does not redo this, so the coordinate system has to be set again
// after it.
void PlatformRenderer::SetCoordinateSystem2d(const AABB2& bounds)
{
    const AABB2 shown = ConvertCoordinateSystem2dBoundsToViewportBounds(bounds);
    PlatformSetCoordinateSystem2d(shown.mins.x, shown.mins.y, shown.maxs.x, shown.maxs.y);
}

void PlatformRenderer::SetCoordinateSystem2d(float left, float top, float right, float bottom)
{
    SetCoordinateSystem2d(AABB2(left, top, right, bottom));
}

// Blends between the two bounds by the stored shares. With a left share of 0.25 and a right share
// of 1, bounds from 0 to 1600 become 400 to 1600. Shares of 0 and 1 give the bounds back. Since it
// only blends, bounds whose top value is larger than the bottom one work too.
AABB2 PlatformRenderer::ConvertCoordinateSystem2dBoundsToViewportBounds(const AABB2& bounds) const
{
    AABB2 shown;
    shown.mins.x = bounds.maxs.x * m_viewportLeft + bounds.mins.x * (1.0f - m_viewportLeft);
    shown.mins.y = bounds.maxs.y * m_viewportTop + bounds.mins.y * (1.0f - m_viewportTop);
    shown.maxs.x = bounds.maxs.x * m_viewportRight + bounds.mins.x * (1.0f - m_viewportRight);
    shown.maxs.y = bounds.maxs.y * m_viewportBottom + bounds.mins.y * (1.0f - m_viewportBottom);
    return shown;
}

// Finds how far across the clipped viewport the pixel lies and blends the visible bounds by that.
// With a viewport from 0 to 300 showing 400 to 1600, pixel 150 is halfway and gives 1000. Nothing
// is clamped, so a pixel outside the viewport gives a point outside the bounds.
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

// The reverse of the conversion above: point 1000 in bounds 400 to 1600 is 600 / 1200 of 300
// pixels, so pixel 150. The cast drops the fraction towards zero, so a round trip can lose part of
// a pixel.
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
    // A depth scale of 1 and a pivot depth of 0 leave the third axis unchanged.
    ScaleCoordinateSystem3d(Vector3(scale.x, scale.y, 1.0f), Vector3(pivot.x, pivot.y, 0.0f));
}

void PlatformRenderer::RotateCoordinateSystem2d(float radians, const Vector2& pivot)
{
    // The order matters. Where later steps act on the points first, a point is moved so that the
    // pivot lies at the origin, turned there and moved back, which keeps the pivot in place.
    // Swapping the two moves would turn about another point.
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
    // Centre and size become corners: centre (100, 100) with size (40, 20) gives (80, 90) to (120,
    // 110).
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

// Ends the frame in a fixed order: the overlay is drawn first, then the platform finishes its
// drawing, then the context ends the frame, and its result goes to the platform's last step.
void PlatformRenderer::EndRenderFrame()
{
    DebugScopedTimer timer("PlatformRenderer::EndRenderFrame", false, true, LogSystem::DEFAULT_CHANNEL);
    // The error screen and the cursor belong to the default context only. The game may have left a
    // small viewport or scissor behind, so both are reset to the window first, or the overlay
    // would be cut.
    if (m_currentRenderContext == m_defaultRenderContext) {
        ResetViewportAndScissor();
        DisplayErrorMessagesIfAny();
    }
    PlatformEndRenderFrame();
    // Stays true when there is no usable context to ask, so such a frame is reported as presented.
    bool presented = true;
    if (IsSafeToUseRenderContext())
        presented = m_currentRenderContext->EndFrame();
    PlatformEndRenderContextFrame(presented);
}

// While an error is waiting, the game is paused and a black cover with the message is drawn. Once
// none is left, the game is unpaused and the cursor is drawn again.
void PlatformRenderer::DisplayErrorMessagesIfAny()
{
    const Application::Error* error = theApplication ? theApplication->GetErrorFromList() : nullptr;
    if (error) {
        // A current context that cannot be used now ends the attempt before the pause event and
        // the flag, so a later frame tries again.
        if (m_currentRenderContext && !IsSafeToUseRenderContext())
            return;
        // Fired on every frame that shows the error, so listeners must bear repeats. The unpause
        // event, guarded by the flag, fires once.
        theEventSystem->Fire("OnPauseGame", nullptr);
        m_isErrorScreenShown = true;
        AABB2 viewport;
        AABB2 gameplayRegion;
        GetErrorScreenBounds(viewport, gameplayRegion);
        DrawAABB2d(viewport.mins, viewport.maxs, Rgba(0, 0, 0, 255), true);
        // A font system that failed to start has already reported why; the
        // cover alone still stops the game.
        if (theFontSystem.DoesExist() && theFontSystem.IsReady())
            PrintStringWordWrapped(gameplayRegion, error->m_message, Rgba::WHITE, ERROR_SCREEN_TEXT_SIZE,
                                   *theFontSystem->GetEngineFont(), HALIGN_CENTER, VALIGN_CENTER);
        return;
    }
    if (m_isErrorScreenShown) {
        theEventSystem->Fire("OnUnpauseGame", nullptr);
        m_isErrorScreenShown = false;
    }
    RenderCustomCursor();
}

void PlatformRenderer::RenderCustomCursor()
{
    if (!theCursorSystem.IsReady() || !theInputSystem.IsReady())
        return;
    const Cursor* cursor = theCursorSystem->GetCurrentCursor();
    if (!cursor || !theCursorSystem->IsCursorShown() || !theCursorSystem->ShouldDrawCustomCursor())
        return;
    const Texture* texture = cursor->GetTexture();
    if (!texture)
        return;

    const Vector2 pointer = theInputSystem->GetVector2FromInputChannels(MouseX, MouseY);
    const Vector2 size = texture->GetSize();
    // The pointer position is a fraction of the picture: 0.5 on a texture 32 wide puts the hot
    // spot 16 in from the left. Subtracting it below places that spot, not the corner, on the
    // pointer.
    const Vector2 hotSpot(cursor->GetPointerPosition().x * size.x, cursor->GetPointerPosition().y * size.y);
    const IntVector2 window = GetWindowSize();
    // One unit per window pixel, so the picture is drawn at its own texture size. This relies on
    // the viewport having been reset to the whole window, as EndRenderFrame does.
    SetCoordinateSystem2d(AABB2(0.0f, 0.0f, static_cast<float>(window.x), static_cast<float>(window.y)));
    const Vector2 mins = pointer - hotSpot;
    DrawTexturedRect2d(*texture, mins, mins + size, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f,
                       Vector2(1.0f, 1.0f), Rgba::WHITE);
}

// Prefers the game window's own bounds. If that window is not ready or its viewport has no area,
// both results become the whole window in pixels, and only then is the coordinate system set here.
void PlatformRenderer::GetErrorScreenBounds(AABB2& viewport, AABB2& gameplayRegion)
{
    if (theGameRenderWindow.IsReady()) {
        viewport = theGameRenderWindow->GetViewportBounds();
        gameplayRegion = theGameRenderWindow->GetGameplayRegionBounds();
        const Vector2 size = viewport.CalcSize();
        if (size.x > 0.0f && size.y > 0.0f)
            return;
    }
    const IntVector2 window = GetWindowSize();
    viewport = AABB2(0.0f, 0.0f, static_cast<float>(window.x), static_cast<float>(window.y));
    gameplayRegion = viewport;
    SetCoordinateSystem2d(viewport);
}

// The order of the tests decides. The single word "center" centres both ways. Otherwise a named
// side wins, so "center left" is left here and centred vertically. A plain "center" beside "top"
// or "bottom" must mean the horizontal direction, since the vertical one is taken. "vcenter" alone
// gives no horizontal alignment.
HorizontalAlignment PlatformRenderer::GetHorizontalAlignmentFromString(const std::string& text)
{
    const std::string words = LowerCase(text);
    const auto has = [&words](const char* word) { return words.find(word) != std::string::npos; };
    if (words == "center")
        return HALIGN_CENTER;
    if (has("left"))
        return HALIGN_LEFT;
    if (has("right"))
        return HALIGN_RIGHT;
    if (has("hcenter"))
        return HALIGN_CENTER;
    if (has("center") && (has("top") || has("bottom")))
        return HALIGN_CENTER;
    return HALIGN_NONE;
}

// Mirrors the horizontal version: "center" beside "left" or "right" is read as vertical, and
// "hcenter" alone gives none.
VerticalAlignment PlatformRenderer::GetVerticalAlignmentFromString(const std::string& text)
{
    const std::string words = LowerCase(text);
    const auto has = [&words](const char* word) { return words.find(word) != std::string::npos; };
    if (words == "center")
        return VALIGN_CENTER;
    if (has("top"))
        return VALIGN_TOP;
    if (has("bottom"))
        return VALIGN_BOTTOM;
    if (has("vcenter"))
        return VALIGN_CENTER;
    if (has("center") && (has("left") || has("right")))
        return VALIGN_CENTER;
    return VALIGN_NONE;
}

// Writes words that the two parsing functions read back to the same pair. Centring is therefore
// spelled "hcenter" or "vcenter", as a bare "center" would set both directions. Centre with no
// vertical alignment gives "hcenter", and top with right gives "top right".
std::string PlatformRenderer::GetAlignmentDescription(const HorizontalAlignment& horizontal,
                                                      const VerticalAlignment& vertical)
{
    if (horizontal == HALIGN_NONE && vertical == VALIGN_NONE)
        return "None";
    std::string description;
    switch (vertical) {
    case VALIGN_TOP: description = "top"; break;
    case VALIGN_BOTTOM: description = "bottom"; break;
    case VALIGN_CENTER: description = "vcenter"; break;
    default: break;
    }
    if (horizontal != HALIGN_NONE && vertical != VALIGN_NONE)
        description += " ";
    switch (horizontal) {
    case HALIGN_LEFT: description += "left"; break;
    case HALIGN_RIGHT: description += "right"; break;
    case HALIGN_CENTER: description += "hcenter"; break;
    default: break;
    }
    return description;
}

void PlatformRenderer::PrintStringWordWrapped(const AABB2& box, const UnicodeString& text, const Rgba& colour,
                                              float size, const FontBitmap& font, HorizontalAlignment horizontal,
                                              VerticalAlignment vertical)
{
    const UnicodeString lines = FontBitmap::ReplaceEscapedLineBreaks(text);
    // The loop below runs at least once, so empty text has to leave here.
    if (lines.empty())
        return;
    const float width = box.maxs.x - box.mins.x;
    // Top alignment and no alignment both start at the upper edge; the other two need the height
    // of the wrapped text first. Centred text taller than its box spills out equally at both ends:
    // 140 high in a box from 0 to 100 starts at 50 - 70 = -20.
    Vector2 pen = box.mins;
    if (vertical == VALIGN_BOTTOM)
        pen.y = box.maxs.y - font.CalcStringWordWrappedHeight(lines, width, size);
    else if (vertical == VALIGN_CENTER)
        pen.y = box.CalcCenter().y - 0.5f * font.CalcStringWordWrappedHeight(lines, width, size);

    int start = 0;
    // A start of 0 means both the first line and, when returned by GetNextLineStartCharPos, that
    // no line follows. The test must therefore stand at the end of the loop.
    do {
        const int end = font.GetLastCharForLine(start, width, lines, size);
        // The end is exclusive, so a line from 5 to 12 holds seven characters.
        const UnicodeString line = lines.substr(start, end - start);
        const float lineWidth = font.CalcStringRenderSize(line, size).x;
        Vector2 offset;
        if (horizontal == HALIGN_RIGHT)
            offset.x = width - lineWidth;
        else if (horizontal == HALIGN_CENTER)
            offset.x = (width - lineWidth) * 0.5f;
        XYPrintString(pen + offset, line, font, colour, size, 0.0f);
        start = FontBitmap::GetNextLineStartCharPos(end, lines);
        pen.y += size;
    } while (start != 0);
}

// Walks a pen along the text's direction. Glyph measures are fractions of the text size: at size
// 20, a space before of 0.1, a width of 0.5 and a space after of 0.05 move the pen 2, 10 and 1, so
// 13 in all. The text is drawn as one line; breaking it is the work of PrintStringWordWrapped.
void PlatformRenderer::XYPrintString(const Vector2& position, const UnicodeString& text, const FontBitmap& font,
                                     const Rgba& colour, float size, float rotationDegrees)
{
    const float radians = rotationDegrees * TEXT_DEGREES_TO_RADIANS;
    // The pen's direction needs radians, while the glyph rectangles below take the same angle in
    // degrees.
    const Vector2 direction(std::cos(radians), std::sin(radians));
    Vector2 pen = position;
    for (unsigned short code : text) {
        const FontBitmapChar& glyph = font.GetChar(code);
        pen = pen + direction * (size * glyph.m_acWidths.x);
        // A character without a picture draws nothing but still moves the pen, which keeps its
        // gap.
        if (glyph.m_texture)
            DrawTexturedRect2d(*glyph.m_texture, pen, pen + glyph.m_size * size, glyph.m_uvTopLeft,
                               glyph.m_uvTopLeft + glyph.m_uvSize, rotationDegrees, Vector2(1.0f, 1.0f), colour);
        pen = pen + direction * (size * glyph.m_size.x);
        pen = pen + direction * (size * glyph.m_acWidths.y);
    }
}

void PlatformRenderer::XYPrintString(const Vector2& position, const UnicodeString& text, const Rgba& colour,
                                     float size, float rotationDegrees)
{
    // Both the font system and its default font are dereferenced here, so they must exist before
    // this overload is used.
    XYPrintString(position, text, *theFontSystem->GetDefaultFont(), colour, size, rotationDegrees);
}

// The renderer keeps the new context in its list and Shutdown destroys it, so a caller must not
// delete it directly. To end it early, use DestroyRenderContext.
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
    // Called before the delete and before the pointers are cleared, so the platform can still look
    // at the context and at whether it was current.
    PlatformOnRenderContextDestroyed(context);
    // Neither pointer may outlive the context, as the frame functions would follow it.
    if (m_currentRenderContext == context)
        m_currentRenderContext = nullptr;
    if (m_defaultRenderContext == context)
        m_defaultRenderContext = nullptr;
    delete context;
}

// The new default also becomes current. It is made active only if it was not current already. Null
// clears both pointers and activates nothing.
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
    // Without a video system or device the size is 0 by 0. Clipping then gives empty rectangles
    // and SafeRatio gives 0, so the viewport code still works.
    if (!theVideoSystem.DoesExist() || theVideoSystem->GetDevices().empty())
        return IntVector2(0, 0);
    // Asked anew on each call, so a change of mode shows at once, but a viewport set earlier keeps
    // its old clipping until it is set again.
    const VideoMode* mode = theVideoSystem->GetDevices().front()->GetCurrentVideoMode();
    return IntVector2(static_cast<int>(mode->GetWidth()), static_cast<int>(mode->GetHeight()));
}
