#pragma once
#include "core/ImplicitSingleton.h"
#include "platform/host/GXRasterizer.h"
#include "platform/host/GXTexObj.h"
#include "platform/host/GXTypes.h"
#include "platform/host/Mtx34.h"
#include "platform/host/Mtx44.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class GXRecorder;

// The host's stand-in for the console's graphics library, shaped by the
// calls the renderer and the HOME button menu make. It draws at once, in
// submission order, into an embedded frame buffer of 640 × 528 RGB pixels
// (destination alpha reads as 255, as with the console's RGB8 format), and
// copies it into a display buffer once a frame.
//
// What it covers: position + colour, + texture coordinate, + second colour
// and RGB-colour vertex formats with direct 2D or 3D float positions;
// every primitive; orthographic projection; ten position matrices; viewport
// and scissor; the texture-environment set-ups of GXShading (anything else
// is reported as unsupported); bilinear sampling of level 0 with clamp or
// repeat; every blend factor pair; line widths and point sizes in sixths of
// a pixel. There is no depth buffer: the picture is 2D and the renderer
// never tests depth.
//
// A recorder, when attached, receives every call and every vertex, so tests
// can check what was asked for as well as what was drawn.
class SoftwareGX
{
public:
    static constexpr int EFB_WIDTH = 640;
    static constexpr int EFB_HEIGHT = 528;

    SoftwareGX();

    // Every state back to its initial value; the frame buffer keeps its pixels.
    void Init();
    void AbortFrame();
    // Drawing is synchronous; these only keep the calls' order in a recording.
    void Flush();
    void DrawDone();
    void InvalidateVtxCache();
    void InvalidateTexAll();

    void SetProjection(const Mtx44& projection, GXProjectionType type);
    void LoadPosMtxImm(const Mtx34& matrix, uint32_t id);
    void SetCurrentMtx(uint32_t id);
    void SetViewport(float left, float top, float width, float height, float nearZ, float farZ);
    // An odd field (field 0) draws half a line higher.
    void SetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ,
                           uint32_t field);
    void SetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);

    void SetCullMode(GXCullMode mode);
    void SetZMode(bool compare, GXCompare function, bool update);
    void SetColorUpdate(bool update);
    void SetBlendMode(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp logicOp);

    void SetNumChans(uint8_t count);
    void SetNumTexGens(uint8_t count);
    void SetNumTevStages(uint8_t count);
    void SetTevOp(uint8_t stage, GXTevMode mode);
    void SetTevOrder(uint8_t stage, GXTexCoordID coordinate, GXTexMapID map, GXChannelID channel);
    void SetTevColorIn(uint8_t stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
    void SetTevAlphaIn(uint8_t stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
    void SetTevColorOp(uint8_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out);
    void SetTevAlphaOp(uint8_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out);
    void SetTevSwapMode(uint8_t stage, GXTevSwapSel rasterSwap, GXTevSwapSel textureSwap);
    void SetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                             GXTevColorChan alpha);
    void LoadTexObj(const GXTexObj& texture, GXTexMapID map);

    void ClearVtxDesc();
    void SetVtxDesc(GXAttr attribute, GXAttrType type);
    void SetVtxAttrFmt(GXVtxFmt format, GXAttr attribute, GXCompCount count, GXCompType type, uint8_t fraction);
    void SetLineWidth(uint8_t sixths, GXTexOffset offset);
    void SetPointSize(uint8_t sixths, GXTexOffset offset);
    uint8_t GetLineWidth() const { return m_lineWidth; }
    uint8_t GetPointSize() const { return m_pointSize; }

    void Begin(GXPrimitive primitive, GXVtxFmt format, uint16_t vertexCount);
    // Inline, as a vertex's attributes are written several thousand times a
    // frame: a call that does not fit the vertex descriptor and format
    // takes the way out of line that reports it.
    void Position2f32(float x, float y)
    {
        if (!Expects(Call::Position2f32)) [[unlikely]]
            ReportMisfit(Call::Position2f32);
        m_position[0] = x, m_position[1] = y, m_position[2] = 0.0f;
        FinishAttribute();
    }
    void Position3f32(float x, float y, float z)
    {
        if (!Expects(Call::Position3f32)) [[unlikely]]
            ReportMisfit(Call::Position3f32);
        m_position[0] = x, m_position[1] = y, m_position[2] = z;
        FinishAttribute();
    }
    void Color4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        if (!Expects(Call::Color4u8)) [[unlikely]]
            ReportMisfit(Call::Color4u8);
        m_colours[m_slots[m_slotIndex] == Slot::Colour1 ? 1 : 0] = GXColor{r, g, b, a};
        FinishAttribute();
    }
    void Color3u8(uint8_t r, uint8_t g, uint8_t b)
    {
        if (!Expects(Call::Color3u8)) [[unlikely]]
            ReportMisfit(Call::Color3u8);
        m_colours[m_slots[m_slotIndex] == Slot::Colour1 ? 1 : 0] = GXColor{r, g, b, 255};
        FinishAttribute();
    }
    void TexCoord2f32(float s, float t)
    {
        if (!Expects(Call::TexCoord2f32)) [[unlikely]]
            ReportMisfit(Call::TexCoord2f32);
        m_texCoord[0] = s, m_texCoord[1] = t;
        FinishAttribute();
    }
    void End();

    void SetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
    void SetDispCopyDst(uint16_t width, uint16_t height);
    float GetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) const;
    // Returns the number of display lines a copy writes.
    uint32_t SetDispCopyYScale(float scale);
    void SetCopyClear(GXColor colour, uint32_t z);
    void SetCopyFilter(bool antialias, const uint8_t (*samplePattern)[2], bool verticalFilter,
                       const uint8_t* filterWeights);
    void SetDispCopyGamma(uint8_t gamma);
    void SetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 depthFormat);
    void SetFieldMode(bool fieldMode, bool halfAspectRatio);
    // Copies the copy rectangle into a display buffer (DisplayBufferFormat,
    // rows of the destination width), scaled to the copy's line count; with
    // clear, the rectangle is then filled with the copy-clear colour. Ends a
    // frame: merged textures the frame did not draw are let go.
    void CopyDisp(void* destination, bool clear);

    // Host side.
    void SetRecorder(GXRecorder* recorder) { m_recorder = recorder; }
    GXRecorder* GetRecorder() const { return m_recorder; }
    // Bytes R, G, B, 255 of the embedded frame buffer.
    uint32_t GetPixel(int x, int y) const { return m_frameBuffer[size_t(y) * EFB_WIDTH + x]; }
    const uint32_t* GetFrameBuffer() const { return m_frameBuffer.data(); }
    // Fills the whole embedded frame buffer, as a test's starting picture.
    void FillFrameBuffer(GXColor colour);

    const Mtx44& GetProjection() const { return m_projection; }
    // Left, top, width, height, near and far, as last set.
    const float* GetViewport() const { return m_viewport; }
    const Mtx34& GetPosMtx(uint32_t id) const;
    uint32_t GetCurrentMtx() const { return m_currentMatrix; }
    GXBlendMode GetBlendMode() const { return m_blendMode; }
    GXBlendFactor GetBlendSource() const { return m_blendSource; }
    GXBlendFactor GetBlendDestination() const { return m_blendDestination; }
    uint8_t GetNumTevStages() const { return m_numTevStages; }
    uint8_t GetNumTexGens() const { return m_numTexGens; }
    const GXTexObj& GetTexMap(GXTexMapID map) const { return m_texMaps[size_t(map) % GX_MAX_TEXMAP]; }
    // The shading the current texture environment amounts to.
    GXShading GetShading();
    // Decodes what a drawing of colour, with alpha's channel as its alpha
    // where alpha is given, will sample: the two merged where they can be,
    // else each. Throws std::bad_alloc when memory cannot hold them, before
    // anything is drawn, so that a caller who knows the texture can leave
    // it out.
    void PrepareSampling(const GXTexels& colour, const GXTexels* alpha, int channel);

private:
    struct TevStage
    {
        GXTevColorArg colourIn[4];
        GXTevAlphaArg alphaIn[4];
        GXTevOp colourOp, alphaOp;
        GXTevBias colourBias, alphaBias;
        GXTevScale colourScale, alphaScale;
        bool colourClamp, alphaClamp;
        GXTevRegID colourOut, alphaOut;
        GXTexCoordID coordinate;
        GXTexMapID map;
        GXChannelID channel;
        GXTevSwapSel rasterSwap, textureSwap;
    };

    enum class Slot : uint8_t { Position, Colour0, Colour1, TexCoord0 };

    struct AttributeFormat
    {
        GXCompCount count = GXCompCount::Two;
        GXCompType type = GXCompType::F32;
    };

    struct VertexFormat
    {
        AttributeFormat position, colour0, colour1, texCoord0;
    };

    // The arguments become numbers only while a recorder listens: most
    // calls are made many times a frame with none.
    template <class... Args>
    void Record(const char* name, Args... args)
    {
        if (m_recorder) [[unlikely]]
            RecordCall(name, {double(args)...});
    }
    void RecordCall(const char* name, std::initializer_list<double> args);
    void PrepareRasterState();
    void PrepareTransform();
    // The attribute calls, and which of them each slot of the primitive
    // being written takes under its vertex format (None where none does).
    enum class Call : uint8_t { None, Position2f32, Position3f32, Color4u8, Color3u8, TexCoord2f32 };

    bool Expects(Call call) const { return m_inPrimitive && m_slotCalls[m_slotIndex] == call; }
    [[noreturn]] void ReportMisfit(Call call);
    void ExpectSlot(Slot slot, const char* call);
    // The slots of the vertex descriptor and the calls they take in the
    // primitive's format; kept from one primitive to the next while neither
    // descriptor nor format changes.
    void NoteSlots();
    void NoteSlotCalls();
    void FinishAttribute()
    {
        if (++m_slotIndex < m_slotCount)
            return;
        m_slotIndex = 0;
        FinishVertex();
    }
    void FinishVertex();
    void DrawPrimitive();
    int AlphaChannelOf(const TevStage& stage) const;
    const std::shared_ptr<const GXTexels>& MergeTexels(const GXTexels& colour, const GXTexels& alpha, int channel);
    void ForgetMergesNotDrawn();
    bool IsSimpleOp(const TevStage& stage) const;
    // True when the primitive just written could only store, inside the
    // area known to be one colour, that colour: it is then not drawn, as
    // the game clears the screen right after the copy to the display has.
    bool IsStoreOfUniformColour() const;
    void SetUniform(uint32_t colour, int left, int top, int right, int bottom);

    std::vector<uint32_t> m_frameBuffer;
    GXRasterizer m_rasterizer;
    GXRecorder* m_recorder = nullptr;

    Mtx44 m_projection;
    Mtx34 m_positionMatrices[10];
    uint32_t m_currentMatrix = GX_PNMTX0;
    float m_viewport[6] = {};
    uint32_t m_scissor[4] = {};

    GXBlendMode m_blendMode = GXBlendMode::None;
    GXBlendFactor m_blendSource = GXBlendFactor::One;
    GXBlendFactor m_blendDestination = GXBlendFactor::Zero;
    GXLogicOp m_logicOp = GXLogicOp::Copy;
    bool m_colourUpdate = true;

    uint8_t m_numChans = 0;
    uint8_t m_numTexGens = 0;
    uint8_t m_numTevStages = 1;
    TevStage m_tevStages[GX_MAX_TEVSTAGE];
    GXTevColorChan m_swapTables[4][4];
    GXTexObj m_texMaps[GX_MAX_TEXMAP];

    GXAttrType m_vertexDescriptor[4] = {};
    VertexFormat m_vertexFormats[GX_MAX_VTXFMT];
    uint8_t m_lineWidth = 6;
    uint8_t m_pointSize = 6;

    uint16_t m_copySource[4] = {};
    uint16_t m_copyWidth = 0;
    uint16_t m_copyHeight = 0;
    uint32_t m_copyLines = 0;
    GXColor m_copyClear;
    // The frame buffer's pixels all hold m_uniformColour inside
    // m_uniformArea (left, top, right, bottom; right and bottom exclusive)
    // while m_isUniform: set by a clear, ended by any primitive drawn.
    bool m_isUniform = false;
    uint32_t m_uniformColour = 0;
    int m_uniformArea[4] = {};

    // Shading, blending and scissor, and apart from them the vertex
    // transform: a sprite turned in place changes only its matrix.
    bool m_rasterStateDirty = true;
    bool m_transformDirty = true;
    GXShading m_shading = GXShading::Colour;
    // The colour texture with the alpha texture's channel merged in, while both are bound.
    std::shared_ptr<const GXTexels> m_mergedTexels;
    // Merges kept from frame to frame while frames draw them, by the colour
    // texture's serial: one drawn every frame is made once, and one that a
    // frame did not draw is let go as the frame is copied to the display.
    // Kept for as long as the colour texture lives, a merge made on a
    // texture's first drawing would hold memory after its last, and more of
    // it as the game goes on and draws, for the first time, more of the
    // textures it keeps loaded.
    struct MergedTexels
    {
        uint64_t alphaSerial = 0;
        int channel = 0;
        bool drawn = false;
        std::shared_ptr<const GXTexels> texels;
    };
    std::unordered_map<uint64_t, MergedTexels> m_merges;

    // The primitive being written.
    GXPrimitive m_primitive = GXPrimitive::Points;
    GXVtxFmt m_format = 0;
    uint16_t m_vertexCount = 0;
    bool m_inPrimitive = false;
    Slot m_slots[4] = {};
    Call m_slotCalls[4] = {};
    int m_slotsFormat = -1;
    int m_slotCount = 0;
    int m_slotIndex = 0;
    float m_position[3] = {};
    GXColor m_colours[2];
    float m_texCoord[2] = {};
    double m_transform[2][4] = {};
    std::vector<GXRasterizer::Vertex> m_vertices;
};

extern ImplicitSingleton<SoftwareGX> theGX;
