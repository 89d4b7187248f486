/*
 * Carries out the console's graphics calls on the processor, drawing into an array of 32-bit
 * pixels. Setters store state and raise a dirty flag where derived settings depend on it; Begin
 * then rebuilds the rasterizer's settings and the vertex transform if they are stale. FinishVertex
 * transforms each vertex, and the last one of a primitive draws it at once, unless it would only
 * repeat the colour already there. CopyDisp packs the pixels into a display buffer, can clear
 * them, and marks the frame boundary for the cache of merged textures.
 */
#include "platform/host/SoftwareGX.h"

#include "core/AssertionFailure.h"
#include "platform/host/DisplayBufferFormat.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/GXTexels.h"
#include "platform/host/HostProcessor.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <new>

ImplicitSingleton<SoftwareGX> theGX;

namespace
{
// Red goes in the lowest byte and alpha in the highest: red 255, green 128, blue 0, alpha 255
// gives 0xFF0080FF. The opaque masks elsewhere rely on alpha being on top.
uint32_t Pack(const GXColor& c)
{
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

template <class T, size_t N>
bool Is(const T (&inputs)[N], T a, T b, T c, T d)
{
    return inputs[0] == a && inputs[1] == b && inputs[2] == c && inputs[3] == d;
}

// Returns how many pixels it filled, the largest multiple of eight within count, so the caller can
// finish the rest. It is compiled for AVX2 whatever the build targets, and must run only where
// g_hasAvx2 is set.
__attribute__((target("avx2"))) int FillEightsAvx2(uint32_t* pixels, int count, uint32_t colour)
{
    const __m256i eight = _mm256_set1_epi32(int(colour));
    int i = 0;
    for (; i + 7 < count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), eight);
    return i;
}

// The copy's clear, every frame: std::fill_n is left a store a pixel.
void FillPixels(uint32_t* pixels, int count, uint32_t colour)
{
    // The widths hand over to each other through i: with AVX2, 23 pixels are written as 16, then
    // 4, then 3 single ones. The stores are unaligned because a cleared area may start at any
    // column.
    int i = g_hasAvx2 ? FillEightsAvx2(pixels, count, colour) : 0;
    const __m128i four = _mm_set1_epi32(int(colour));
    for (; i + 3 < count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), four);
    for (; i < count; ++i)
        pixels[i] = colour;
}

constexpr const char* SOURCE = "SoftwareGX";
} // namespace

SoftwareGX::SoftwareGX() : m_frameBuffer(size_t(EFB_WIDTH) * EFB_HEIGHT, 0xFF000000u)
{
    // The rasterizer is given the buffer's address only here, so the vector must not be resized
    // afterwards. The last argument is the row length in pixels.
    m_rasterizer.SetTarget(m_frameBuffer.data(), EFB_WIDTH, EFB_HEIGHT, EFB_WIDTH);
    Init();
}

// Uses the recorder without a null test, so it may be called only while one is set.
void SoftwareGX::RecordCall(const char* name, std::initializer_list<double> args)
{
    m_recorder->RecordCall(name, args);
}

// Restores the default state only: the pixels, the record of a uniform area and the merged
// textures stay as they are. Both dirty flags are raised at the end, so the next Begin derives
// everything again.
void SoftwareGX::Init()
{
    Record("Init");
    m_projection = Mtx44::Identity();
    for (Mtx34& matrix : m_positionMatrices)
        matrix = Mtx34::Identity();
    m_currentMatrix = GX_PNMTX0;
    const float viewport[6] = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
    std::copy(viewport, viewport + 6, m_viewport);
    const uint32_t scissor[4] = {0, 0, 640, 480};
    std::copy(scissor, scissor + 4, m_scissor);
    m_blendMode = GXBlendMode::None;
    m_blendSource = GXBlendFactor::One;
    m_blendDestination = GXBlendFactor::Zero;
    m_logicOp = GXLogicOp::Copy;
    m_colourUpdate = true;
    m_numChans = 0;
    m_numTexGens = 1;
    m_numTevStages = 1;
    for (uint8_t stage = 0; stage < GX_MAX_TEVSTAGE; ++stage) {
        TevStage& s = m_tevStages[stage];
        s.coordinate = GXTexCoordID::TexCoordNull;
        s.map = GXTexMapID::TexMapNull;
        s.channel = GXChannelID::Color0A0;
        s.rasterSwap = s.textureSwap = GXTevSwapSel::Swap0;
        s.colourOp = s.alphaOp = GXTevOp::Add;
        s.colourBias = s.alphaBias = GXTevBias::Zero;
        s.colourScale = s.alphaScale = GXTevScale::Scale1;
        s.colourClamp = s.alphaClamp = true;
        s.colourOut = s.alphaOut = GXTevRegID::Prev;
        // The first stage hands on the rasterised colour and each later one the result before it,
        // so a stage left at its defaults changes nothing.
        const bool first = stage == 0;
        const GXTevColorArg colour[4] = {GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::Zero,
                                         first ? GXTevColorArg::RasC : GXTevColorArg::CPrev};
        const GXTevAlphaArg alpha[4] = {GXTevAlphaArg::Zero, GXTevAlphaArg::Zero, GXTevAlphaArg::Zero,
                                        first ? GXTevAlphaArg::RasA : GXTevAlphaArg::APrev};
        std::copy(colour, colour + 4, s.colourIn);
        std::copy(alpha, alpha + 4, s.alphaIn);
    }
    using C = GXTevColorChan;
    // Table 0 keeps the channels in place; tables 1 to 3 spread red, green or blue over all three
    // colours. Alpha stays alpha in all four.
    const C tables[4][4] = {{C::Red, C::Green, C::Blue, C::Alpha},
                            {C::Red, C::Red, C::Red, C::Alpha},
                            {C::Green, C::Green, C::Green, C::Alpha},
                            {C::Blue, C::Blue, C::Blue, C::Alpha}};
    for (int i = 0; i < 4; ++i)
        std::copy(tables[i], tables[i] + 4, m_swapTables[i]);
    for (GXTexObj& map : m_texMaps)
        map = GXTexObj();
    std::fill(std::begin(m_vertexDescriptor), std::end(m_vertexDescriptor), GXAttrType::None);
    // No format has this number, so the next Begin must work out the slots again.
    m_slotsFormat = -1;
    for (VertexFormat& format : m_vertexFormats) {
        format.position = {GXCompCount::Three, GXCompType::F32};
        format.colour0 = format.colour1 = {GXCompCount::RGBA, GXCompType::RGBA8};
        format.texCoord0 = {GXCompCount::ST, GXCompType::F32};
    }
    // Widths are in sixths of a pixel, so 6 is one pixel; DrawPrimitive divides by 6.
    m_lineWidth = m_pointSize = 6;
    const uint16_t copySource[4] = {0, 0, 640, 480};
    std::copy(copySource, copySource + 4, m_copySource);
    m_copyWidth = 640;
    m_copyHeight = 480;
    m_copyLines = 480;
    m_copyClear = GXColor{0, 0, 0, 255};
    m_inPrimitive = false;
    m_rasterStateDirty = true;
    m_transformDirty = true;
}

// Drops a primitive that is only partly written, so that the next Begin passes its check. Its
// stored vertices are cleared there; pixels already drawn remain.
void SoftwareGX::AbortFrame()
{
    Record("AbortFrame");
    m_inPrimitive = false;
}

// These four only leave a record: a primitive is drawn as soon as its last vertex arrives, so no
// queued drawing has to be waited for.
void SoftwareGX::Flush() { Record("Flush"); }
void SoftwareGX::DrawDone() { Record("DrawDone"); }
void SoftwareGX::InvalidateVtxCache() { Record("InvalidateVtxCache"); }
void SoftwareGX::InvalidateTexAll() { Record("InvalidateTexAll"); }

void SoftwareGX::SetProjection(const Mtx44& projection, GXProjectionType type)
{
    const float(*m)[4] = projection.m;
    Record("SetProjection", m[0][0], m[0][3], m[1][1], m[1][3], m[2][2], m[2][3], double(type));
    // PrepareTransform relies on this: it never divides by w, which a perspective projection would
    // need.
    QUIL_ASSERT(type == GXProjectionType::Orthographic, SOURCE, "Only orthographic projections are supported");
    m_projection = projection;
    m_transformDirty = true;
}

const Mtx34& SoftwareGX::GetPosMtx(uint32_t id) const
{
    // Matrix ids go up in threes, so the valid ones are 0, 3, 6 and so on to 27; id 6 is the third
    // matrix, at index 2.
    QUIL_ASSERT(id % 3 == 0 && id / 3 < 10, SOURCE, "Invalid position matrix %u", id);
    return m_positionMatrices[id / 3];
}

void SoftwareGX::LoadPosMtxImm(const Mtx34& matrix, uint32_t id)
{
    const float(*m)[4] = matrix.m;
    Record("LoadPosMtxImm", m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0],
           m[2][1], m[2][2], m[2][3], double(id));
    // Called only for its check of the id, which must come before the write below indexes the
    // array.
    GetPosMtx(id);
    m_positionMatrices[id / 3] = matrix;
    m_transformDirty = true;
}

void SoftwareGX::SetCurrentMtx(uint32_t id)
{
    Record("SetCurrentMtx", double(id));
    GetPosMtx(id);
    m_currentMatrix = id;
    m_transformDirty = true;
}

void SoftwareGX::SetViewport(float left, float top, float width, float height, float nearZ, float farZ)
{
    Record("SetViewport", left, top, width, height, nearZ, farZ);
    const float viewport[6] = {left, top, width, height, nearZ, farZ};
    std::copy(viewport, viewport + 6, m_viewport);
    m_transformDirty = true;
}

void SoftwareGX::SetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ,
                                   uint32_t field)
{
    Record("SetViewportJitter", left, top, width, height, nearZ, farZ, double(field));
    // Field 0 moves the viewport up by half a pixel, so a top of 0 becomes -0.5; any other field
    // leaves it in place.
    const float viewport[6] = {left, field == 0 ? top - 0.5f : top, width, height, nearZ, farZ};
    std::copy(viewport, viewport + 6, m_viewport);
    m_transformDirty = true;
}

void SoftwareGX::SetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
{
    Record("SetScissor", double(left), double(top), double(width), double(height));
    const uint32_t scissor[4] = {left, top, width, height};
    std::copy(scissor, scissor + 4, m_scissor);
    m_rasterStateDirty = true;
}

void SoftwareGX::SetCullMode(GXCullMode mode)
{
    Record("SetCullMode", double(mode));
    // Nothing is stored, since the one accepted mode is the way the rasterizer is always used
    // here.
    QUIL_ASSERT(mode == GXCullMode::None, SOURCE, "Only drawing without culling is supported");
}

void SoftwareGX::SetZMode(bool compare, GXCompare function, bool update)
{
    Record("SetZMode", double(compare), double(function), double(update));
    // Accepts just the settings under which depth has no effect: nothing is written, and the
    // comparison is off or always passes.
    QUIL_ASSERT(!update && (!compare || function == GXCompare::Always), SOURCE, "There is no depth buffer");
}

void SoftwareGX::SetColorUpdate(bool update)
{
    Record("SetColorUpdate", double(update));
    m_colourUpdate = update;
    m_rasterStateDirty = true;
}

void SoftwareGX::SetBlendMode(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp logicOp)
{
    Record("SetBlendMode", double(mode), double(source), double(destination), double(logicOp));
    m_blendMode = mode;
    m_blendSource = source;
    m_blendDestination = destination;
    m_logicOp = logicOp;
    m_rasterStateDirty = true;
}

void SoftwareGX::SetNumChans(uint8_t count)
{
    Record("SetNumChans", double(count));
    // Neither this count nor that of the texture coordinates raises a dirty flag, because
    // GetShading chooses from the stages alone.
    m_numChans = count;
}

void SoftwareGX::SetNumTexGens(uint8_t count)
{
    Record("SetNumTexGens", double(count));
    m_numTexGens = count;
}

void SoftwareGX::SetNumTevStages(uint8_t count)
{
    Record("SetNumTevStages", double(count));
    QUIL_ASSERT(count >= 1 && count <= GX_MAX_TEVSTAGE, SOURCE, "Invalid stage count %d", count);
    m_numTevStages = count;
    m_rasterStateDirty = true;
}

// Writes a preset into a stage through SetTevColorIn and SetTevAlphaIn, which also record their
// own calls and raise the dirty flag. A stage computes d + (1 - c) * a + c * b from its four
// inputs, which is how the presets below are to be read.
void SoftwareGX::SetTevOp(uint8_t stage, GXTevMode mode)
{
    Record("SetTevOp", double(stage), double(mode));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    using C = GXTevColorArg;
    using A = GXTevAlphaArg;
    // Later stages take the previous stage's result where the first takes the rasterised colour.
    const C rasC = stage == 0 ? C::RasC : C::CPrev;
    const A rasA = stage == 0 ? A::RasA : A::APrev;
    TevStage& s = m_tevStages[stage];
    switch (mode) {
    // With a and d zero, the texture is multiplied by the incoming colour, and likewise for alpha.
    case GXTevMode::Modulate:
        SetTevColorIn(stage, C::Zero, C::TexC, rasC, C::Zero);
        SetTevAlphaIn(stage, A::Zero, A::TexA, rasA, A::Zero);
        break;
    // The texture's alpha mixes from the incoming colour to the texture's: at 0 the incoming
    // colour stays, at full it is replaced. The incoming alpha passes through. GetShading has no
    // match for the inputs of Decal or Blend, so a Begin with either in use fails there.
    case GXTevMode::Decal:
        SetTevColorIn(stage, rasC, C::TexC, C::TexA, C::Zero);
        SetTevAlphaIn(stage, A::Zero, A::Zero, A::Zero, rasA);
        break;
    case GXTevMode::Blend:
        SetTevColorIn(stage, rasC, C::One, C::TexC, C::Zero);
        SetTevAlphaIn(stage, A::Zero, A::TexA, rasA, A::Zero);
        break;
    case GXTevMode::Replace:
        SetTevColorIn(stage, C::Zero, C::Zero, C::Zero, C::TexC);
        SetTevAlphaIn(stage, A::Zero, A::Zero, A::Zero, A::TexA);
        break;
    case GXTevMode::PassClr:
        SetTevColorIn(stage, C::Zero, C::Zero, C::Zero, rasC);
        SetTevAlphaIn(stage, A::Zero, A::Zero, A::Zero, rasA);
        break;
    }
    // Puts back the plain sum, without which IsSimpleOp would refuse the stage and the preset
    // would not be recognised.
    s.colourOp = s.alphaOp = GXTevOp::Add;
    s.colourBias = s.alphaBias = GXTevBias::Zero;
    s.colourScale = s.alphaScale = GXTevScale::Scale1;
    s.colourClamp = s.alphaClamp = true;
    s.colourOut = s.alphaOut = GXTevRegID::Prev;
}

void SoftwareGX::SetTevOrder(uint8_t stage, GXTexCoordID coordinate, GXTexMapID map, GXChannelID channel)
{
    Record("SetTevOrder", double(stage), double(coordinate), double(map), double(channel));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    m_tevStages[stage].coordinate = coordinate;
    m_tevStages[stage].map = map;
    m_tevStages[stage].channel = channel;
    m_rasterStateDirty = true;
}

void SoftwareGX::SetTevColorIn(uint8_t stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    Record("SetTevColorIn", double(stage), double(a), double(b), double(c), double(d));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    const GXTevColorArg inputs[4] = {a, b, c, d};
    std::copy(inputs, inputs + 4, m_tevStages[stage].colourIn);
    m_rasterStateDirty = true;
}

void SoftwareGX::SetTevAlphaIn(uint8_t stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    Record("SetTevAlphaIn", double(stage), double(a), double(b), double(c), double(d));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    const GXTevAlphaArg inputs[4] = {a, b, c, d};
    std::copy(inputs, inputs + 4, m_tevStages[stage].alphaIn);
    m_rasterStateDirty = true;
}

void SoftwareGX::SetTevColorOp(uint8_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                               GXTevRegID out)
{
    Record("SetTevColorOp", double(stage), double(op), double(bias), double(scale), double(clamp), double(out));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    TevStage& s = m_tevStages[stage];
    s.colourOp = op, s.colourBias = bias, s.colourScale = scale, s.colourClamp = clamp, s.colourOut = out;
    m_rasterStateDirty = true;
}

void SoftwareGX::SetTevAlphaOp(uint8_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                               GXTevRegID out)
{
    Record("SetTevAlphaOp", double(stage), double(op), double(bias), double(scale), double(clamp), double(out));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    TevStage& s = m_tevStages[stage];
    s.alphaOp = op, s.alphaBias = bias, s.alphaScale = scale, s.alphaClamp = clamp, s.alphaOut = out;
    m_rasterStateDirty = true;
}

void SoftwareGX::SetTevSwapMode(uint8_t stage, GXTevSwapSel rasterSwap, GXTevSwapSel textureSwap)
{
    Record("SetTevSwapMode", double(stage), double(rasterSwap), double(textureSwap));
    QUIL_ASSERT(stage < GX_MAX_TEVSTAGE, SOURCE, "Invalid stage %d", stage);
    m_tevStages[stage].rasterSwap = rasterSwap;
    m_tevStages[stage].textureSwap = textureSwap;
    m_rasterStateDirty = true;
}

void SoftwareGX::SetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green,
                                     GXTevColorChan blue, GXTevColorChan alpha)
{
    Record("SetTevSwapModeTable", double(table), double(red), double(green), double(blue), double(alpha));
    const GXTevColorChan channels[4] = {red, green, blue, alpha};
    // The mask keeps the index within the four tables.
    std::copy(channels, channels + 4, m_swapTables[size_t(table) & 3]);
    m_rasterStateDirty = true;
}

void SoftwareGX::LoadTexObj(const GXTexObj& texture, GXTexMapID map)
{
    Record("LoadTexObj", double(texture.GetWidth()), double(texture.GetHeight()), double(texture.GetWrapS()),
           double(texture.GetWrapT()), double(map));
    QUIL_ASSERT(size_t(map) < GX_MAX_TEXMAP, SOURCE, "Invalid texture map %d", int(map));
    m_texMaps[size_t(map)] = texture;
    // PrepareRasterState hands the rasterizer a bare pointer to a texture's texels, while the
    // map's entry is what holds them. After an entry is replaced, the pointer must be renewed
    // before anything is drawn.
    m_rasterStateDirty = true;
}

void SoftwareGX::ClearVtxDesc()
{
    Record("ClearVtxDesc");
    std::fill(std::begin(m_vertexDescriptor), std::end(m_vertexDescriptor), GXAttrType::None);
    m_slotsFormat = -1;
}

void SoftwareGX::SetVtxDesc(GXAttr attribute, GXAttrType type)
{
    Record("SetVtxDesc", double(attribute), double(type));
    QUIL_ASSERT(attribute >= GXAttr::Position && attribute <= GXAttr::TexCoord0 && attribute != GXAttr::Normal,
                SOURCE, "Unsupported vertex attribute %d", int(attribute));
    QUIL_ASSERT(type == GXAttrType::None || type == GXAttrType::Direct, SOURCE,
                "Only direct vertex attributes are supported");
    // The normal lies between the position and the colours but has no entry, so later attributes
    // move down by one: one that is two past Position lands at index 1.
    m_vertexDescriptor[size_t(attribute) - size_t(GXAttr::Position) - (attribute > GXAttr::Normal ? 1 : 0)] = type;
    m_slotsFormat = -1;
}

void SoftwareGX::SetVtxAttrFmt(GXVtxFmt format, GXAttr attribute, GXCompCount count, GXCompType type,
                               uint8_t fraction)
{
    Record("SetVtxAttrFmt", double(format), double(attribute), double(count), double(type), double(fraction));
    QUIL_ASSERT(format < GX_MAX_VTXFMT, SOURCE, "Invalid vertex format %d", format);
    VertexFormat& f = m_vertexFormats[format];
    // The fraction is recorded but not kept, since the vertex calls accepted here take
    // floating-point positions and texture coordinates.
    const AttributeFormat value{count, type};
    switch (attribute) {
    case GXAttr::Position: f.position = value; break;
    case GXAttr::Color0: f.colour0 = value; break;
    case GXAttr::Color1: f.colour1 = value; break;
    case GXAttr::TexCoord0: f.texCoord0 = value; break;
    default: QUIL_FAIL(SOURCE, "Unsupported vertex attribute %d", int(attribute));
    }
    m_slotsFormat = -1;
    // Inside a primitive, its attribute calls answer to the new format.
    if (m_inPrimitive && format == m_format)
        NoteSlotCalls();
}

void SoftwareGX::SetLineWidth(uint8_t sixths, GXTexOffset offset)
{
    Record("SetLineWidth", double(sixths), double(offset));
    m_lineWidth = sixths;
}

void SoftwareGX::SetPointSize(uint8_t sixths, GXTexOffset offset)
{
    Record("SetPointSize", double(sixths), double(offset));
    m_pointSize = sixths;
}

// True when both halves of a stage are a plain sum, unbiased and unscaled, written to the register
// the next stage reads. GetShading compares input patterns only under this condition, because the
// same inputs would otherwise give another result.
bool SoftwareGX::IsSimpleOp(const TevStage& s) const
{
    return s.colourOp == GXTevOp::Add && s.alphaOp == GXTevOp::Add && s.colourBias == GXTevBias::Zero &&
           s.alphaBias == GXTevBias::Zero && s.colourScale == GXTevScale::Scale1 &&
           s.alphaScale == GXTevScale::Scale1 && s.colourOut == GXTevRegID::Prev && s.alphaOut == GXTevRegID::Prev;
}

// The fourth entry of a swap table names the texture channel that is read as alpha. With Green
// there, the stage takes its alpha from the texture's green channel.
int SoftwareGX::AlphaChannelOf(const TevStage& stage) const
{
    return int(m_swapTables[size_t(stage.textureSwap) & 3][3]);
}

// Reduces the stage setup to one of the few shadings the rasterizer knows, by comparing inputs
// with fixed patterns. A setup that matches none ends in QUIL_FAIL, even if its result would equal
// a known one, so a new combination needs a pattern here and a shading to go with it.
GXShading SoftwareGX::GetShading()
{
    using C = GXTevColorArg;
    using A = GXTevAlphaArg;
    const TevStage& first = m_tevStages[0];
    const bool textured = first.map != GXTexMapID::TexMapNull;
    const bool simple = IsSimpleOp(first) && (first.channel == GXChannelID::Color0A0);
    const bool passClr = Is(first.colourIn, C::Zero, C::Zero, C::Zero, C::RasC) &&
                         Is(first.alphaIn, A::Zero, A::Zero, A::Zero, A::RasA);
    const bool modulate = textured && Is(first.colourIn, C::Zero, C::TexC, C::RasC, C::Zero) &&
                          Is(first.alphaIn, A::Zero, A::TexA, A::RasA, A::Zero);
    const bool replace = textured && Is(first.colourIn, C::Zero, C::Zero, C::Zero, C::TexC) &&
                         Is(first.alphaIn, A::Zero, A::Zero, A::Zero, A::TexA);
    if (simple && m_numTevStages == 1) {
        if (passClr)
            return GXShading::Colour;
        if (modulate)
            return GXShading::Modulate;
        if (replace)
            return GXShading::Replace;
    }
    // In both two-stage forms the first stage multiplies texture and colour. The second then
    // either replaces the alpha or adds a colour.
    if (simple && modulate && m_numTevStages == 2 && IsSimpleOp(m_tevStages[1])) {
        const TevStage& second = m_tevStages[1];
        // The colour passes through unchanged, while alpha becomes the second texture's alpha
        // times the vertex alpha. The alpha the first stage produced is thereby discarded.
        if (second.map != GXTexMapID::TexMapNull && second.channel == GXChannelID::Color0A0 &&
            Is(second.colourIn, C::Zero, C::Zero, C::Zero, C::CPrev) &&
            Is(second.alphaIn, A::Zero, A::TexA, A::RasA, A::Zero))
            return GXShading::ModulateSeparateAlpha;
        // With c at one and a at zero, the sum is the second vertex colour plus the previous
        // result; alpha passes through.
        if (second.channel == GXChannelID::Color1A1 && Is(second.colourIn, C::Zero, C::RasC, C::One, C::CPrev) &&
            Is(second.alphaIn, A::Zero, A::Zero, A::Zero, A::APrev))
            return GXShading::ModulateAddColour1;
    }
    QUIL_FAIL(SOURCE, "Unsupported texture environment (%d stages)", m_numTevStages);
}

// Looks up, or makes, one texture that joins the colour of one with a channel of another. The
// cache keeps one merge for each colour texture, so pairing that colour with another alpha or
// channel replaces it. The result may be null, and refers into the cache: a caller that keeps it
// must copy the shared pointer, as PrepareRasterState does.
const std::shared_ptr<const GXTexels>& SoftwareGX::MergeTexels(const GXTexels& colour, const GXTexels& alpha,
                                                               int channel)
{
    MergedTexels& merge = m_merges[colour.GetSerial()];
    if (merge.alphaSerial != alpha.GetSerial() || merge.channel != channel) {
        merge.texels.reset();
        // Noted before the attempt, so that after a failure the same pair matches the entry and
        // returns null at once.
        merge.alphaSerial = alpha.GetSerial();
        merge.channel = channel;
        try {
            merge.texels = colour.MergeWithAlpha(alpha, channel);
        } catch (const std::bad_alloc&) {
            // Only a saving: with memory short the two are sampled apart,
            // and the merge is not tried again while it is kept.
        }
    }
    // Spares the entry at the next CopyDisp, including one whose merge failed.
    merge.drawn = true;
    return merge.texels;
}

// Does the costly texture work ahead of the draw. A successful merge is all the draw will sample,
// so the two sources are prepared only when there is none.
void SoftwareGX::PrepareSampling(const GXTexels& colour, const GXTexels* alpha, int channel)
{
    if (alpha && colour.CanMergeWithAlpha(*alpha) && MergeTexels(colour, *alpha, channel))
        return;
    colour.Prepare();
    if (alpha)
        alpha->GetChannelOrigin(channel);
}

// Run once for each display copy, so a merge lives on only if it was used since the previous copy.
void SoftwareGX::ForgetMergesNotDrawn()
{
    // The merge bound now stays: drawn again without being bound again, it
    // is not made again where no caller of PrepareSampling could catch a
    // shortage of memory.
    std::erase_if(m_merges, [this](const auto& merge) {
        // An unused entry without texels goes too, which lets a failed merge be tried again later.
        return !merge.second.drawn && (!merge.second.texels || merge.second.texels != m_mergedTexels);
    });
    // Every survivor starts the next frame unmarked and must be used again to outlast the copy
    // after it.
    for (auto& merge : m_merges)
        merge.second.drawn = false;
}

// Passes the stored raster state on to the rasterizer. Begin calls it only when the dirty flag is
// up, so a setter that changes anything read here must raise the flag.
void SoftwareGX::PrepareRasterState()
{
    m_rasterStateDirty = false;
    m_shading = GetShading();
    const auto texels = [&](GXTexMapID map) -> const std::shared_ptr<const GXTexels>& {
        const GXTexObj& texture = m_texMaps[size_t(map) % GX_MAX_TEXMAP];
        QUIL_ASSERT(texture.IsInitialised(), SOURCE, "Texture map %d holds no texture", int(map));
        return texture.GetSharedTexels();
    };
    // Lets go of the previous merge, which ForgetMergesNotDrawn would otherwise go on protecting
    // as the bound one.
    m_mergedTexels.reset();
    if (m_shading == GXShading::Colour) {
        m_rasterizer.SetShading(m_shading, nullptr, nullptr, 0);
    } else if (m_shading != GXShading::ModulateSeparateAlpha) {
        // GetShading gives a textured shading only when the stage has a map, so the map read here
        // is not the null one.
        m_rasterizer.SetShading(m_shading, texels(m_tevStages[0].map).get(), nullptr, 0);
    } else {
        const GXTexels& colour = *texels(m_tevStages[0].map);
        const std::shared_ptr<const GXTexels>& alpha = texels(m_tevStages[1].map);
        const int channel = AlphaChannelOf(m_tevStages[1]);
        if (colour.CanMergeWithAlpha(*alpha))
            m_mergedTexels = MergeTexels(colour, *alpha, channel);
        if (m_mergedTexels) {
            // The merged texture already carries the right alpha, so a single lookup with plain
            // Modulate does the work of two textures.
            m_rasterizer.SetShading(GXShading::Modulate, m_mergedTexels.get(), nullptr, 0);
        } else {
            m_rasterizer.SetShading(m_shading, &colour, alpha.get(), channel);
        }
    }
    m_rasterizer.SetBlend(m_blendMode, m_blendSource, m_blendDestination, m_logicOp, m_colourUpdate);
    // Turns position and size into edges: left 100 with width 200 gives a right edge of 300, the
    // first column outside.
    m_rasterizer.SetScissor(int(m_scissor[0]), int(m_scissor[1]), int(m_scissor[0] + m_scissor[2]),
                            int(m_scissor[1] + m_scissor[3]));
}

void SoftwareGX::PrepareTransform()
{
    m_transformDirty = false;
    // Position matrix, projection and viewport folded into one map from a
    // vertex's x, y, z to frame-buffer pixels.
    const Mtx34& m = m_positionMatrices[m_currentMatrix / 3];
    const double halfWidth = m_viewport[2] * 0.5, halfHeight = m_viewport[3] * 0.5;
    const double centre[2] = {m_viewport[0] + halfWidth, m_viewport[1] + halfHeight};
    // Projected y grows upwards while rows grow downwards, hence the minus sign. With the default
    // viewport and identity matrices, x from -1 to 1 becomes 0 to 640, and y from 1 to -1 becomes
    // 0 to 480.
    const double scale[2] = {halfWidth, -halfHeight};
    // Only x and y are worked out, as there is no depth buffer to need a third row.
    for (int row = 0; row < 2; ++row) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += double(m_projection.m[row][k]) * m.m[k][j];
            // The fourth column holds the constant part, so the projection's offset and the
            // viewport's centre are added only there.
            if (j == 3)
                sum += m_projection.m[row][3];
            m_transform[row][j] = scale[row] * sum + (j == 3 ? centre[row] : 0.0);
        }
    }
}

// Opens a primitive and fixes what its vertices will use. Raster state and transform are brought
// up to date here and not looked at again before the primitive is drawn, so changes made between
// Begin and the last vertex affect only later primitives.
void SoftwareGX::Begin(GXPrimitive primitive, GXVtxFmt format, uint16_t vertexCount)
{
    Record("Begin", double(primitive), double(format), double(vertexCount));
    if (m_recorder)
        m_recorder->BeginPrimitive(primitive, format);
    QUIL_ASSERT(!m_inPrimitive, SOURCE, "Begin inside a primitive");
    QUIL_ASSERT(format < GX_MAX_VTXFMT, SOURCE, "Invalid vertex format %d", format);
    QUIL_ASSERT(m_vertexDescriptor[0] == GXAttrType::Direct, SOURCE, "A vertex without a position");
    if (m_rasterStateDirty)
        PrepareRasterState();
    if (m_transformDirty)
        PrepareTransform();
    m_primitive = primitive;
    m_format = format;
    m_vertexCount = vertexCount;
    // Consecutive primitives with the same descriptor and format reuse the slots; setters that
    // touch either one reset m_slotsFormat.
    if (m_slotsFormat != int(format))
        NoteSlots();
    m_slotIndex = 0;
    m_vertices.clear();
    // A primitive of no vertices is never open: End accepts it at once and nothing is drawn.
    m_inPrimitive = vertexCount > 0;
    // Attributes missing from the descriptor keep these values for every vertex, so an absent
    // colour is opaque white and leaves a modulated texture unchanged.
    m_colours[0] = m_colours[1] = GXColor{255, 255, 255, 255};
    m_texCoord[0] = m_texCoord[1] = 0.0f;
}

// Lists the attributes each vertex must supply, in the order they must arrive. A descriptor with a
// position and a texture coordinate gives two slots, Position and then TexCoord0. m_format must
// already be set, because the calls for the slots depend on it.
void SoftwareGX::NoteSlots()
{
    m_slotCount = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_vertexDescriptor[i] == GXAttrType::Direct)
            m_slots[m_slotCount++] = Slot(i);
    }
    NoteSlotCalls();
    m_slotsFormat = m_format;
}

// Works out in advance the one attribute call that each slot accepts under the current format, so
// that fitting a call takes one comparison. Slots past the count, and formats without a matching
// call, get None, which no attribute call can equal.
void SoftwareGX::NoteSlotCalls()
{
    const VertexFormat& f = m_vertexFormats[m_format];
    const auto colourCall = [](const AttributeFormat& colour) {
        if (colour.count == GXCompCount::RGBA && colour.type == GXCompType::RGBA8)
            return Call::Color4u8;
        if (colour.count == GXCompCount::RGB && colour.type == GXCompType::RGB8)
            return Call::Color3u8;
        return Call::None;
    };
    for (int i = 0; i < 4; ++i) {
        Call call = Call::None;
        if (i < m_slotCount) {
            switch (m_slots[i]) {
            case Slot::Position:
                if (f.position.type == GXCompType::F32 && f.position.count == GXCompCount::Two)
                    call = Call::Position2f32;
                else if (f.position.type == GXCompType::F32 && f.position.count == GXCompCount::Three)
                    call = Call::Position3f32;
                break;
            case Slot::Colour0: call = colourCall(f.colour0); break;
            case Slot::Colour1: call = colourCall(f.colour1); break;
            case Slot::TexCoord0:
                if (f.texCoord0.count == GXCompCount::ST && f.texCoord0.type == GXCompType::F32)
                    call = Call::TexCoord2f32;
                break;
            }
        }
        m_slotCalls[i] = call;
    }
}

// Fails when the call comes outside a primitive, after the last slot of the vertex, or in place of
// another attribute.
void SoftwareGX::ExpectSlot(Slot slot, const char* call)
{
    QUIL_ASSERT(m_inPrimitive && m_slotIndex < m_slotCount && m_slots[m_slotIndex] == slot, SOURCE,
                "%s does not follow the vertex descriptor", call);
}

// Explains a call that did not match its slot. It repeats the checks one by one so that the
// message names the actual cause, either the order of the attributes or the vertex format.
void SoftwareGX::ReportMisfit(Call call)
{
    // The call's own checks, in their order: the first that fails reports.
    const VertexFormat& f = m_vertexFormats[m_format];
    // The same call serves both colours, so the slot now due decides which format it is held
    // against. Past the last slot it falls back to the first colour, and ExpectSlot then fails.
    const bool second = m_slotIndex < m_slotCount && m_slots[m_slotIndex] == Slot::Colour1;
    const AttributeFormat& colour = second ? f.colour1 : f.colour0;
    switch (call) {
    case Call::Position2f32:
        ExpectSlot(Slot::Position, "Position2f32");
        QUIL_ASSERT(f.position.count == GXCompCount::Two && f.position.type == GXCompType::F32, SOURCE,
                    "Position2f32 with a format of other positions");
        break;
    case Call::Position3f32:
        ExpectSlot(Slot::Position, "Position3f32");
        QUIL_ASSERT(f.position.count == GXCompCount::Three && f.position.type == GXCompType::F32, SOURCE,
                    "Position3f32 with a format of other positions");
        break;
    case Call::Color4u8:
        ExpectSlot(second ? Slot::Colour1 : Slot::Colour0, "Color4u8");
        QUIL_ASSERT(colour.count == GXCompCount::RGBA && colour.type == GXCompType::RGBA8, SOURCE,
                    "Color4u8 with a format of other colours");
        break;
    case Call::Color3u8:
        ExpectSlot(second ? Slot::Colour1 : Slot::Colour0, "Color3u8");
        QUIL_ASSERT(colour.count == GXCompCount::RGB && colour.type == GXCompType::RGB8, SOURCE,
                    "Color3u8 with a format of other colours");
        break;
    case Call::TexCoord2f32:
        ExpectSlot(Slot::TexCoord0, "TexCoord2f32");
        QUIL_ASSERT(f.texCoord0.count == GXCompCount::ST && f.texCoord0.type == GXCompType::F32, SOURCE,
                    "TexCoord2f32 with a format of other texture coordinates");
        break;
    case Call::None: break;
    }
    // Reached only when every check above passed, meaning the slot table and the format disagree.
    QUIL_FAIL(SOURCE, "Vertex attribute call %d taken for a misfit that is none", int(call));
}

// Completes one vertex from the current attributes. The recorder gets the position as the program
// gave it, the rasterizer the position in frame-buffer pixels.
void SoftwareGX::FinishVertex()
{
    if (m_recorder) {
        m_recorder->RecordVertex(GXRecorder::Vertex{m_position[0], m_position[1], m_position[2], m_colours[0],
                                                    m_colours[1], m_texCoord[0], m_texCoord[1]});
    }
    GXRasterizer::Vertex v;
    const double x = m_position[0], y = m_position[1], z = m_position[2];
    v.x = float(m_transform[0][0] * x + m_transform[0][1] * y + m_transform[0][2] * z + m_transform[0][3]);
    v.y = float(m_transform[1][0] * x + m_transform[1][1] * y + m_transform[1][2] * z + m_transform[1][3]);
    v.colour0 = Pack(m_colours[0]);
    v.colour1 = Pack(m_colours[1]);
    v.s = m_texCoord[0];
    v.t = m_texCoord[1];
    m_vertices.push_back(v);
    // The count given to Begin, not End, triggers the drawing. The primitive is closed first, so
    // End finds it complete.
    if (m_vertices.size() == m_vertexCount) {
        m_inPrimitive = false;
        // Must be asked before the flag is cleared below, since the answer depends on it. A
        // skipped primitive leaves the area uniform, so a run of such fills can all be skipped.
        if (IsStoreOfUniformColour())
            return;
        m_isUniform = false;
        DrawPrimitive();
    }
}

// True when drawing the primitive would only write the colour its pixels already have, such as a
// black quad over a screen just cleared to black. It works from the scissor instead of the shape,
// so it may answer false for a primitive that could have been skipped, which costs time but no
// correctness.
bool SoftwareGX::IsStoreOfUniformColour() const
{
    if (!m_isUniform || m_shading != GXShading::Colour || !m_colourUpdate)
        return false;
    // The three blend settings that replace the old pixel with the new colour: no blending, source
    // times one plus destination times zero, and the logical copy.
    const bool stores = m_blendMode == GXBlendMode::None ||
                        (m_blendMode == GXBlendMode::Blend && m_blendSource == GXBlendFactor::One &&
                         m_blendDestination == GXBlendFactor::Zero) ||
                        (m_blendMode == GXBlendMode::Logic && m_logicOp == GXLogicOp::Copy);
    // Whatever the primitive covers lies inside the scissor and the frame buffer.
    const int left = int(std::min<uint32_t>(m_scissor[0], EFB_WIDTH));
    const int top = int(std::min<uint32_t>(m_scissor[1], EFB_HEIGHT));
    // Added in 64 bits, because the sum of a large left edge and width could wrap round in 32 and
    // look like a small area.
    const int right = int(std::min<uint64_t>(uint64_t(m_scissor[0]) + m_scissor[2], EFB_WIDTH));
    const int bottom = int(std::min<uint64_t>(uint64_t(m_scissor[1]) + m_scissor[3], EFB_HEIGHT));
    // An empty scissor covers no pixel, so it counts as inside whatever the uniform area is.
    const bool inside = (left >= right || top >= bottom) ||
                        (left >= m_uniformArea[0] && top >= m_uniformArea[1] && right <= m_uniformArea[2] &&
                         bottom <= m_uniformArea[3]);
    if (!stores || !inside)
        return false;
    // Stored pixels are opaque whatever the colour's alpha.
    return std::all_of(m_vertices.begin(), m_vertices.end(), [&](const GXRasterizer::Vertex& v) {
        return (v.colour0 | 0xFF000000u) == m_uniformColour;
    });
}

// Remembers a rectangle known to hold one colour, with right and bottom just outside it. The
// colour must be opaque, as the comparison sets the alpha bits of each vertex colour before
// testing. The next primitive really drawn cancels the record.
void SoftwareGX::SetUniform(uint32_t colour, int left, int top, int right, int bottom)
{
    m_isUniform = true;
    m_uniformColour = colour;
    const int area[4] = {left, top, right, bottom};
    std::copy(area, area + 4, m_uniformArea);
}

// Draws nothing; it only checks that as many vertices came as Begin announced.
void SoftwareGX::End()
{
    QUIL_ASSERT(!m_inPrimitive, SOURCE, "End before every vertex of the primitive was written");
}

// Splits the transformed vertices into the shapes the rasterizer can draw. Vertices left over at
// the end are ignored: six vertices given as quads draw one quad.
void SoftwareGX::DrawPrimitive()
{
    const std::vector<GXRasterizer::Vertex>& v = m_vertices;
    const size_t n = v.size();
    switch (m_primitive) {
    case GXPrimitive::Quads:
        for (size_t i = 0; i + 3 < n; i += 4)
            m_rasterizer.DrawQuad(v[i], v[i + 1], v[i + 2], v[i + 3]);
        break;
    case GXPrimitive::Triangles:
        for (size_t i = 0; i + 2 < n; i += 3)
            m_rasterizer.DrawTriangle(v[i], v[i + 1], v[i + 2]);
        break;
    // Each vertex from the third on makes a triangle with the two before it, so five vertices give
    // three. The turning direction alternates, which does not matter while nothing is culled.
    case GXPrimitive::TriangleStrip:
        for (size_t i = 2; i < n; ++i)
            m_rasterizer.DrawTriangle(v[i - 2], v[i - 1], v[i]);
        break;
    // All triangles share the first vertex; five vertices again give three.
    case GXPrimitive::TriangleFan:
        for (size_t i = 2; i < n; ++i)
            m_rasterizer.DrawTriangle(v[0], v[i - 1], v[i]);
        break;
    case GXPrimitive::Lines:
        for (size_t i = 0; i + 1 < n; i += 2)
            m_rasterizer.DrawLine(v[i], v[i + 1], m_lineWidth / 6.0f);
        break;
    case GXPrimitive::LineStrip:
        for (size_t i = 1; i < n; ++i)
            m_rasterizer.DrawLine(v[i - 1], v[i], m_lineWidth / 6.0f);
        break;
    case GXPrimitive::Points:
        for (size_t i = 0; i < n; ++i)
            m_rasterizer.DrawPoint(v[i], m_pointSize / 6.0f);
        break;
    default: QUIL_FAIL(SOURCE, "Unknown primitive 0x%X", unsigned(m_primitive));
    }
}

void SoftwareGX::SetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    Record("SetDispCopySrc", double(left), double(top), double(width), double(height));
    const uint16_t source[4] = {left, top, width, height};
    std::copy(source, source + 4, m_copySource);
}

void SoftwareGX::SetDispCopyDst(uint16_t width, uint16_t height)
{
    Record("SetDispCopyDst", double(width), double(height));
    m_copyWidth = width;
    m_copyHeight = height;
}

// The result is meant for SetDispCopyYScale: 240 rows shown on 480 lines give 2. The first height
// must not be zero.
float SoftwareGX::GetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) const
{
    return float(xfbHeight) / float(efbHeight);
}

uint32_t SoftwareGX::SetDispCopyYScale(float scale)
{
    Record("SetDispCopyYScale", scale);
    // Uses the source height as it is now, so SetDispCopySrc must come first. The product is
    // rounded because a factor held as a float can land just below the whole number of lines, and
    // cutting it off would lose one.
    m_copyLines = uint32_t(std::lround(double(scale) * m_copySource[3]));
    return m_copyLines;
}

void SoftwareGX::SetCopyClear(GXColor colour, uint32_t z)
{
    Record("SetCopyClear", double(colour.r), double(colour.g), double(colour.b), double(colour.a), double(z));
    // CopyDisp uses only the red, green and blue of this colour and clears to full alpha; the
    // depth value is just recorded.
    m_copyClear = colour;
}

// This setter and the three after it only leave a record; the copy applies no filter, gamma or
// field handling.
void SoftwareGX::SetCopyFilter(bool antialias, const uint8_t (*)[2], bool verticalFilter, const uint8_t*)
{
    Record("SetCopyFilter", double(antialias), double(verticalFilter));
}

void SoftwareGX::SetDispCopyGamma(uint8_t gamma)
{
    Record("SetDispCopyGamma", double(gamma));
}

void SoftwareGX::SetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 depthFormat)
{
    Record("SetPixelFmt", double(pixelFormat), double(depthFormat));
}

void SoftwareGX::SetFieldMode(bool fieldMode, bool halfAspectRatio)
{
    Record("SetFieldMode", double(fieldMode), double(halfAspectRatio));
}

// Writes the source rectangle to the display buffer, stretched or shrunk vertically to the number
// of copy lines, and clears it behind itself if asked. Without the clear the frame buffer is only
// read, so a uniform area stays valid.
void SoftwareGX::CopyDisp(void* destination, bool clear)
{
    Record("CopyDisp", double(clear));
    // Done before the early return, so merged textures age even when the rectangle to copy is
    // empty.
    ForgetMergesNotDrawn();
    // The corner is clamped first, so that the sizes below are cut to what remains of the frame
    // buffer and cannot become negative.
    const int left = std::min<int>(m_copySource[0], EFB_WIDTH), top = std::min<int>(m_copySource[1], EFB_HEIGHT);
    const int width = std::min<int>(m_copySource[2], EFB_WIDTH - left);
    const int height = std::min<int>(m_copySource[3], EFB_HEIGHT - top);
    if (width <= 0 || height <= 0)
        return;
    const int columns = std::min<int>(width, m_copyWidth);
    const int lines = int(std::min<uint32_t>(m_copyLines, m_copyHeight));
    // Rows are spaced by the destination's width, even when fewer columns are packed; the rest of
    // each row is then left as it was.
    const unsigned int rowBytes = DisplayBufferFormat::GetRowBytes(m_copyWidth);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const auto sourceRowOf = [&](int line) {
        return top + std::min(height - 1, int(int64_t(line) * height / std::max(lines, 1)));
    };
    // Each row is cleared once no later line reads it, while it is still in
    // the cache from its packing; lines read rows in order.
    const uint32_t colour = Pack(GXColor{m_copyClear.r, m_copyClear.g, m_copyClear.b, 255});
    // The first row not yet cleared; it only moves forward, so no row is cleared twice.
    int cleared = top;
    const auto clearRowsBefore = [&](int end) {
        for (; cleared < end; ++cleared)
            FillPixels(m_frameBuffer.data() + size_t(cleared) * EFB_WIDTH + left, width, colour);
    };
    for (int line = 0; line < lines; ++line) {
        const uint32_t* row = m_frameBuffer.data() + size_t(sourceRowOf(line)) * EFB_WIDTH + left;
        DisplayBufferFormat::PackRow(row, unsigned(columns), out + size_t(line) * rowBytes);
        if (clear)
            clearRowsBefore(line + 1 < lines ? sourceRowOf(line + 1) : top + height);
    }
    if (clear) {
        // Needed when there are no lines to copy, since the loop then never runs; otherwise every
        // row is already clear.
        clearRowsBefore(top + height);
        // From here on, fills with the clear colour inside this rectangle can be skipped.
        SetUniform(colour, left, top, left + width, top + height);
    }
}

// Sets every pixel directly, past scissor and blending and without recording a call. The alpha
// given is replaced by 255, which keeps the stored colour in the opaque form the uniform test
// compares with.
void SoftwareGX::FillFrameBuffer(GXColor colour)
{
    const uint32_t pixel = Pack(GXColor{colour.r, colour.g, colour.b, 255});
    std::fill(m_frameBuffer.begin(), m_frameBuffer.end(), pixel);
    SetUniform(pixel, 0, 0, EFB_WIDTH, EFB_HEIGHT);
}
