#pragma once
// The engine's drawing interface. Everything drawn goes through it, on the
// main thread, between BeginRenderFrame and EndRenderFrame; ending the frame
// shows the error screen or the custom cursor on top and hands the picture
// to the platform. The platform class (QGXRenderer on the console) does the
// device work: the pure operations below.
//
// Drawing happens in a virtual 2D coordinate system that the whole requested
// viewport shows (SetCoordinateSystem2d); the y axis points down when top <
// bottom. Viewport and scissor rectangles are window pixels, clipped to the
// window, never refused. Drawing calls take angles in degrees, coordinate-
// system rotations take radians. Colours multiply the texture. Texture
// coordinates run from (0, 0) at a rectangle's mins to (1, 1) at its maxs.
#include "core/AABB2.h"
#include "core/IntVector2.h"
#include "core/Rgba.h"
#include "core/SubsystemImplementation.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "graphics/BlendFactor.h"
#include "graphics/HorizontalAlignment.h"
#include "graphics/VerticalAlignment.h"

#include <string>
#include <vector>

class FontBitmap;
class Image;
class QuilPath;
class RenderContext;
class Texture;
class TextureConfiguration;

class PlatformRenderer : public SubsystemImplementation
{
public:
    PlatformRenderer() = default;
    ~PlatformRenderer() override = default;
    PlatformRenderer(const PlatformRenderer&) = delete;
    PlatformRenderer& operator=(const PlatformRenderer&) = delete;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override {}

    virtual void ResetViewportAndScissor();
    virtual void ResetCoordinateSystem() {}
    // Rotation (degrees) and scale act about the rectangle's centre.
    virtual void DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                                    const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                                    const Vector2& scale, const Rgba& colour) = 0;
    virtual void DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                                    const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                                    const Vector2& scale, const Rgba& cornerColour0, const Rgba& cornerColour1,
                                    const Rgba& cornerColour2, const Rgba& cornerColour3)
    {
    }
    virtual void DrawTexturedTriangle2d(const Texture& texture, const Vector2& point0, const Vector2& texCoord0,
                                        const Vector2& point1, const Vector2& texCoord1, const Vector2& point2,
                                        const Vector2& texCoord2, const Rgba& colour, Rgba addedColour) = 0;
    virtual void DrawTexturedTriangle3d(const Texture& texture, const Vector3& point0, const Vector2& texCoord0,
                                        const Vector3& point1, const Vector2& texCoord1, const Vector3& point2,
                                        const Vector2& texCoord2, const Rgba& colour) = 0;
    virtual void ChangeResolution(int width, int height, bool fullScreen) = 0;
    virtual void ClearScreen(const Rgba& colour) = 0;
    virtual void TranslateCoordinateSystem3d(const Vector3& offset) = 0;
    virtual void RotateCoordinateSystem3d(float radians, const Vector3& axis) = 0;
    virtual void ApplyPerspectiveToCoordinateSystem3d(float left, float right, float bottom, float top, float nearZ,
                                                      float farZ) = 0;
    virtual void ScaleCoordinateSystem3d(const Vector3& scale, const Vector3& pivot) = 0;
    virtual Vector3 ApplyCoordinateSystemTransformToPoint(const Vector3& point) = 0;
    virtual void PushCoordinateSystem() {}
    virtual void PopCoordinateSystem() {}
    // Null selects untextured drawing; force re-applies the device state.
    virtual void SetCurrentTexture(const Texture* texture, bool force) = 0;
    virtual void DrawVector2d(const Vector2& from, const Vector2& to, const Rgba& fromColour, const Rgba& toColour,
                              float widthInPixels) = 0;
    // A segment count of -1 asks for a default that depends on the radius.
    virtual void DrawCircle2d(const Vector2& centre, float radius, const Rgba& colour, int segments) = 0;
    virtual void DrawGradientCircle2d(const Vector2& centre, float radius, const Rgba& centreColour,
                                      const Rgba& rimColour, int segments) = 0;
    // The texture covers the whole circle; only the slice from the start angle
    // over the sweep (degrees) is filled. A sweep of 0 draws nothing.
    virtual void DrawTexturedArc2d(const Texture& texture, const Vector2& centre, float radius,
                                   float startDegrees, float sweepDegrees, const Rgba& colour, int segments) = 0;
    virtual void DrawAABB2d(const Vector2& mins, const Vector2& maxs, const Rgba& colour, bool filled) = 0;
    virtual void DrawAABB2d(const Vector2& mins, const Vector2& maxs, const Rgba& cornerColour0,
                            const Rgba& cornerColour1, const Rgba& cornerColour2, const Rgba& cornerColour3,
                            bool filled)
    {
    }
    virtual void DrawPoint(const Vector2& point, float sizeInPixels, const Rgba& colour) = 0;
    virtual void DrawPoints(const Vector2* points, int count, float sizeInPixels, const Rgba& colour) = 0;
    // Points are taken in pairs.
    virtual void DrawLines(const Vector2* points, int count, int widthInPixels, const Rgba& colour) = 0;
    virtual void DrawGradientLines(const Vector2* points, int count, int widthInPixels, const Rgba& fromColour,
                                   const Rgba& toColour)
    {
    }
    virtual void SetBlendMode(BlendFactor source, BlendFactor destination) = 0;
    // The caller owns the new texture.
    virtual Texture* CreateTexture(const QuilPath& colourPath, const QuilPath& alphaPath,
                                   const TextureConfiguration& configuration) = 0;
    virtual Texture* CreateTexture(const QuilPath& colourPath, const TextureConfiguration& configuration) = 0;
    virtual Texture* CreateTexture(const Image& image, const TextureConfiguration& configuration) = 0;
    virtual void* GetDeviceWindowIsOn(void* windowHandle) { return nullptr; }
    virtual bool UpdateRenderContextsDevice(RenderContext& context) { return false; }

    // "Normal", "Add" or "Multiply" in any case; any other name is a fault of
    // the data, reported as an assertion.
    static void GetBlendFactorsByName(std::string name, BlendFactor& source, BlendFactor& destination);

    void ResetViewport();
    void ResetScissor();
    void SetViewport(const IntVector2& position, const IntVector2& size);
    void SetScissor(const IntVector2& position, const IntVector2& size);
    // The clipped viewport's size, or the window's while none was set.
    IntVector2 GetPhysicalViewportSize() const;

    void SetCoordinateSystem2d(const AABB2& bounds);
    void SetCoordinateSystem2d(float left, float top, float right, float bottom);
    // The part of the bounds that the clipped viewport shows.
    AABB2 ConvertCoordinateSystem2dBoundsToViewportBounds(const AABB2& bounds) const;
    Vector2 ConvertScreenCoordinatesToVirtualCoordinates(const IntVector2& pixel, const AABB2& bounds) const;
    IntVector2 ConvertVirtualCoordinatesToScreenCoordinates(const Vector2& point, const AABB2& bounds) const;
    void ScaleCoordinateSystem2d(const Vector2& scale, const Vector2& pivot);
    void RotateCoordinateSystem2d(float radians, const Vector2& pivot);

    void DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs, float rotationDegrees,
                            const Vector2& scale, const Rgba& colour);
    void DrawTexturedRectCentered2d(const Texture& texture, const Vector2& centre, const Vector2& size,
                                    float rotationDegrees, const Vector2& scale, const Rgba& colour);
    void DrawTexturedRectCentered2d(const Texture& texture, const Vector2& centre, const Vector2& size,
                                    const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                                    const Vector2& scale, const Rgba& colour);

    void BeginRenderFrame();
    void EndRenderFrame();

    RenderContext* CreateRenderContextForWindow(void* windowHandle, bool fullScreen);
    void DestroyRenderContext(RenderContext* context);
    void SetDefaultRenderContext(RenderContext* context);

    // Alignment words, read without regard to case: "left", "right",
    // "hcenter", "top", "bottom", "vcenter"; "center" alone is both centres,
    // and beside a word of the other direction it centres this one.
    static HorizontalAlignment GetHorizontalAlignmentFromString(const std::string& text);
    static VerticalAlignment GetVerticalAlignmentFromString(const std::string& text);
    // "None", or the vertical word and the horizontal word ("top left").
    static std::string GetAlignmentDescription(const HorizontalAlignment& horizontal,
                                               const VerticalAlignment& vertical);

    // Prints the text in lines one size apart, broken to the box's width
    // (the box does not limit the number of lines); the two characters
    // backslash and n break a line too.
    void PrintStringWordWrapped(const AABB2& box, const UnicodeString& text, const Rgba& colour, float size,
                                const FontBitmap& font, HorizontalAlignment horizontal, VerticalAlignment vertical);
    // One line from the position, its top-left corner. The pen moves along
    // the angle (degrees); each glyph stays upright at the pen and is turned
    // about its own centre.
    void XYPrintString(const Vector2& position, const UnicodeString& text, const FontBitmap& font,
                       const Rgba& colour, float size, float rotationDegrees);
    // In the font system's default font.
    void XYPrintString(const Vector2& position, const UnicodeString& text, const Rgba& colour, float size,
                       float rotationDegrees);

    bool IsErrorScreenShown() const { return m_isErrorScreenShown; }

protected:
    virtual void PlatformStartup() = 0;
    virtual void PlatformShutdown() = 0;
    virtual void PlatformBeginRenderFrame() = 0;
    // Presents the picture.
    virtual void PlatformEndRenderFrame() = 0;
    virtual void PlatformEndRenderContextFrame(bool presented) {}
    virtual void PlatformOnRenderContextDestroyed(RenderContext* context) {}
    virtual bool IsSafeToUseRenderContext() const { return false; }
    virtual void PlatformSetViewport(const IntVector2& position, const IntVector2& size) = 0;
    virtual void PlatformSetCoordinateSystem2d(float left, float top, float right, float bottom) = 0;
    virtual void PlatformSetScissor(const IntVector2& position, const IntVector2& size) = 0;
    virtual RenderContext* PlatformCreateRenderContextForWindow(void* windowHandle, bool fullScreen)
    {
        return nullptr;
    }
    // Drawn last in every frame. While the application lists an error it
    // fires "OnPauseGame" each frame and covers the picture in black with the
    // oldest error's text, in the engine font at size 48, centred in the
    // gameplay region; on the first frame without one it fires
    // "OnUnpauseGame" once. Frames without an error end with the custom
    // cursor.
    virtual void DisplayErrorMessagesIfAny();
    // The window's size in pixels: the current video mode's picture, which
    // is what the render window reports on the console.
    virtual IntVector2 GetWindowSize() const;

    RenderContext* m_currentRenderContext = nullptr;
    RenderContext* m_defaultRenderContext = nullptr;
    std::vector<RenderContext*> m_renderContexts;
    float m_viewportLeft = 0.0f;
    float m_viewportTop = 0.0f;
    float m_viewportRight = 1.0f;
    float m_viewportBottom = 1.0f;
    IntVector2 m_viewportPosition;
    IntVector2 m_viewportSize;
    bool m_isErrorScreenShown = false;

private:
    // The render window's viewport and gameplay region once the game has set
    // them up; before that both are the whole window, in pixels.
    void GetErrorScreenBounds(AABB2& viewport, AABB2& gameplayRegion);
    // The cursor system's current cursor, when it is to be shown, with its
    // pointer position at the pointer, in window pixels. The coordinate
    // system is left so: the frame ends right after.
    void RenderCustomCursor();
    // Clamps the rectangle into the window: its top-left and bottom-right.
    void ClipToWindow(const IntVector2& position, const IntVector2& size, IntVector2& topLeft,
                      IntVector2& bottomRight) const;
};
