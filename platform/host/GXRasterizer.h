#pragma once
#include "core/AllocatorMEM2.h"
#include "platform/host/GXTypes.h"

#include <cstdint>
#include <vector>

class GXTexels;

// How a pixel's colour is made from the vertex colours and the textures: the
// texture-environment set-ups the graphics layer recognises.
enum class GXShading : uint8_t
{
    Colour,                // the rasterised colour passed through
    Replace,               // the texture alone
    Modulate,              // texture × rasterised colour
    ModulateSeparateAlpha, // texture colour × rasterised colour; alpha = alpha texture × rasterised alpha
    ModulateAddColour1,    // texture × colour 0, plus colour 1
};

// Draws screen-space primitives into a 32-bit frame buffer (bytes R, G, B
// and an unused fourth, so destination alpha reads as 255). Coverage follows
// pixel centres with a top-left fill rule on a 1/16-pixel grid, so polygons
// sharing an edge never touch a pixel twice. Colours and texture coordinates
// are interpolated linearly, textures are sampled bilinearly from level 0.
// Single-threaded and deterministic: integer arithmetic from the span start.
class GXRasterizer
{
public:
    struct Vertex
    {
        float x = 0.0f, y = 0.0f;  // frame-buffer pixels
        uint32_t colour0 = 0;      // bytes R, G, B, A
        uint32_t colour1 = 0;
        float s = 0.0f, t = 0.0f;
    };

    GXRasterizer();

    // Every pixel's fourth byte must be 255, as every pixel drawn gets.
    void SetTarget(uint32_t* pixels, int width, int height, int stride);
    // Right and bottom are exclusive; the rectangle is clipped to the target.
    void SetScissor(int left, int top, int right, int bottom);
    // The alpha texture is read through its channel alphaChannel (0 red to 3 alpha).
    void SetShading(GXShading shading, const GXTexels* colourTexture, const GXTexels* alphaTexture, int alphaChannel);
    void SetBlend(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp logicOp,
                  bool colourUpdate);

    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void DrawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    // Lines widen across their minor axis; points are squares. Sizes in pixels.
    void DrawLine(const Vertex& a, const Vertex& b, float width);
    void DrawPoint(const Vertex& a, float size);

    struct Span;
    using ShadeFunction = void (*)(const Span&, uint32_t*, int);
    using BlendFunction = void (*)(uint32_t*, const uint32_t*, int);

private:
    // corners: a convex polygon of 3 or 4 corners; the first three carry the
    // attribute plane.
    void FillConvex(const Vertex* const* corners, int count);

    uint32_t* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    int m_scissorLeft = 0, m_scissorTop = 0, m_scissorRight = 0, m_scissorBottom = 0;

    GXShading m_shading = GXShading::Colour;
    const GXTexels* m_colourTexture = nullptr;
    const GXTexels* m_alphaTexture = nullptr;
    const uint8_t* m_alphaPlane = nullptr;

    BlendFunction m_blend = nullptr;
    // The blend as the span shaders that can do it themselves know it.
    uint8_t m_sink = 0;
    // Where a row's span starts and the attributes there.
    struct RowStart
    {
        int64_t row, left, u, v, au, av;
        int32_t length;
        int32_t c[4], k[3];
    };
    std::vector<RowStart> m_rows;
    // Large axis-aligned textured quads drawn again exactly as before (a
    // map's full-screen layers, every frame) are shaded once: their shaded
    // pixels are kept and only blended again.
    struct ShadedQuad
    {
        uint64_t textureSerial = 0;
        GXShading shading = GXShading::Colour;
        uint32_t colour = 0;
        int64_t du = 0;
        std::vector<RowStart> rows;
        // Row after row, in the second memory region as texels are.
        std::vector<uint32_t, Wii::AllocatorMEM2<uint32_t>> pixels;
        // The rows cut where their pixels turn from clear to opaque to
        // partly clear, in the order of the pixels: blending passes over
        // the clear and copies the opaque.
        struct Run
        {
            uint32_t length;
            uint8_t alpha; // 0 all clear, 255 all opaque, 1 mixed
        };
        std::vector<Run> runs;
        std::vector<uint32_t> rowRuns; // how many runs each row has
        uint64_t lastUse = 0;
    };
    static constexpr size_t SHADED_QUADS = 4;
    // Quads of fewer pixels are shaded afresh each time.
    static constexpr int64_t MIN_SHADED_QUAD_PIXELS = 256 * 256;
    ShadedQuad m_shadedQuads[SHADED_QUADS];
    uint64_t m_shadedQuadUses = 0;
    // Draws the rows just set up from the kept shading of the same quad,
    // shading it first (with bufferShade) when none is kept; false, drawing
    // nothing, when memory cannot hold a new one.
    bool DrawShadedQuad(const Span& span, int rows, ShadeFunction bufferShade, uint8_t sink);
    std::vector<uint32_t> m_spanPixels;
    std::vector<uint32_t> m_rowTexels;
};
