#pragma once
#include "graphics/PlatformRenderer.h"
#include "platform/host/GXTypes.h"
#include "platform/host/Mtx34.h"
#include "platform/host/Mtx44.h"

#include <cstdint>
#include <vector>

// The renderer over the console's graphics library, in immediate mode: each
// drawing call selects its texture and vertex format and writes its
// vertices at once. Texture, vertex format and blend pair are cached, so a
// repeated state costs nothing. There is no depth buffer and no culling: the
// picture is a 2D composition in submission order.
//
// Vertex formats: 0 = position + colour, 1 = + texture coordinate,
// 2 = + second colour. Widths and sizes go to the library in sixths of a pixel.
class QGXRenderer : public PlatformRenderer
{
public:
    QGXRenderer();

    using PlatformRenderer::DrawAABB2d;
    using PlatformRenderer::DrawTexturedRect2d;

    void ResetCoordinateSystem() override;
    void DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                            const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                            const Vector2& scale, const Rgba& colour) override;
    void DrawTexturedTriangle2d(const Texture& texture, const Vector2& point0, const Vector2& texCoord0,
                                const Vector2& point1, const Vector2& texCoord1, const Vector2& point2,
                                const Vector2& texCoord2, const Rgba& colour, Rgba addedColour) override;
    void DrawTexturedTriangle3d(const Texture& texture, const Vector3& point0, const Vector2& texCoord0,
                                const Vector3& point1, const Vector2& texCoord1, const Vector3& point2,
                                const Vector2& texCoord2, const Rgba& colour) override {}
    void ChangeResolution(int width, int height, bool fullScreen) override {}
    void ClearScreen(const Rgba& colour) override;
    void TranslateCoordinateSystem3d(const Vector3& offset) override;
    void RotateCoordinateSystem3d(float radians, const Vector3& axis) override;
    void ApplyPerspectiveToCoordinateSystem3d(float left, float right, float bottom, float top, float nearZ,
                                              float farZ) override;
    void ScaleCoordinateSystem3d(const Vector3& scale, const Vector3& pivot) override;
    Vector3 ApplyCoordinateSystemTransformToPoint(const Vector3& point) override;
    void PushCoordinateSystem() override;
    void PopCoordinateSystem() override;
    void SetCurrentTexture(const Texture* texture, bool force) override;
    void DrawVector2d(const Vector2& from, const Vector2& to, const Rgba& fromColour, const Rgba& toColour,
                      float widthInPixels) override;
    void DrawCircle2d(const Vector2& centre, float radius, const Rgba& colour, int segments) override;
    void DrawGradientCircle2d(const Vector2& centre, float radius, const Rgba& centreColour, const Rgba& rimColour,
                              int segments) override;
    void DrawTexturedArc2d(const Texture& texture, const Vector2& centre, float radius, float startDegrees,
                           float sweepDegrees, const Rgba& colour, int segments) override;
    void DrawAABB2d(const Vector2& mins, const Vector2& maxs, const Rgba& colour, bool filled) override;
    void DrawPoint(const Vector2& point, float sizeInPixels, const Rgba& colour) override;
    void DrawPoints(const Vector2* points, int count, float sizeInPixels, const Rgba& colour) override;
    void DrawLines(const Vector2* points, int count, int widthInPixels, const Rgba& colour) override;
    void SetBlendMode(BlendFactor source, BlendFactor destination) override;
    Texture* CreateTexture(const QuilPath& colourPath, const QuilPath& alphaPath,
                           const TextureConfiguration& configuration) override;
    Texture* CreateTexture(const QuilPath& colourPath, const TextureConfiguration& configuration) override;
    Texture* CreateTexture(const Image& image, const TextureConfiguration& configuration) override;

    void SetVertexFormat(GXVtxFmt format, bool force);
    void SetupBufferCopyParams();
    // After the HOME button menu has used the graphics library.
    void ResetSettings();

    // A requested segment count of -1 becomes one that grows with the radius.
    static int GetSegmentCount(float radius, int requested);
    size_t GetCoordinateSystemDepth() const { return m_coordinateSystems.size(); }

protected:
    void PlatformStartup() override;
    void PlatformShutdown() override {}
    void PlatformBeginRenderFrame() override;
    void PlatformEndRenderFrame() override;
    void PlatformSetViewport(const IntVector2& position, const IntVector2& size) override;
    void PlatformSetCoordinateSystem2d(float left, float top, float right, float bottom) override;
    void PlatformSetScissor(const IntVector2& position, const IntVector2& size) override;

private:
    // SetCurrentTexture's work: false when the texture is left out of
    // drawing (see QGXTexture::GetWiiTexObj), and then nothing is bound.
    bool BindTexture(const Texture* texture, bool force);
    void InitialiseGraphics();
    void LoadTop();
    // The coordinate-system steps on a matrix: the rest of the system after it.
    static Mtx34 Translated(const Mtx34& matrix, const Vector3& offset);
    static Mtx34 Scaled(const Mtx34& matrix, const Vector3& scale, const Vector3& pivot);
    static Mtx34 Rotated(const Mtx34& matrix, float radians, const Vector3& axis);
    void ApplyViewport();

    float m_nearDepth = 0.0f;
    float m_farDepth = 1.0f;
    std::vector<Mtx34> m_coordinateSystems;
    Mtx44 m_projection;
    const Texture* m_currentTexture = nullptr;
    // The device texture bound for m_currentTexture: a texture unloaded or
    // rebuilt since (a registration commit, a reload) is bound again.
    uint64_t m_currentTextureId = 0;
    // What the texture environment is set up for: untextured drawing, a
    // texture, or a texture with a separate alpha texture.
    enum class Stages : uint8_t { Unknown, Colour, Texture, TextureAndAlpha };
    Stages m_stages = Stages::Unknown;
    int m_currentVertexFormat = 8;
    BlendFactor m_blendSource = BLEND_ZERO;
    BlendFactor m_blendDestination = BLEND_ZERO;
    float m_viewport[4] = {};
};
