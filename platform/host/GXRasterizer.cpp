#include "platform/host/GXRasterizer.h"

#include "core/AssertionFailure.h"
#include "platform/host/GXTexels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>
#include <utility>

struct GXRasterizer::Span
{
    // Texture positions are in 1/65536 texel, measured from the centre of texel (0, 0).
    const uint32_t* texels;
    int stride, width, height;
    bool repeatS, repeatT;
    int64_t u, v, du, dv;
    const uint8_t* alpha;
    int alphaStride, alphaWidth, alphaHeight;
    bool alphaRepeatS, alphaRepeatT;
    int64_t au, av, dau, dav;
    // Colours: channel values when flat, 16.16 fixed point when interpolated.
    int32_t c[4], dc[4];
    int32_t k[3], dk[3];
};

// The per-pixel helpers must be inlined into the span loops to keep them fast.
#define GX_INLINE [[gnu::always_inline]] inline

namespace
{
enum WrapKind
{
    WRAP_CLAMP,
    WRAP_REPEAT_POW2,
    WRAP_ANY,
};

bool IsPowerOfTwo(int n)
{
    return (n & (n - 1)) == 0;
}

GX_INLINE uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

GX_INLINE uint32_t Channel(int32_t fixed)
{
    return uint32_t(std::clamp(fixed >> 16, 0, 255));
}

GX_INLINE int AxisIndex(int64_t position, int size, bool repeat)
{
    const int64_t i = position >> 16;
    if (!repeat)
        return int(std::clamp<int64_t>(i, -1, size - 1));
    if (IsPowerOfTwo(size))
        return int(i) & (size - 1);
    const int64_t m = i % size;
    return int(m < 0 ? m + size : m);
}

template <int WRAP>
GX_INLINE int TexelOffset(int64_t u, int64_t v, int width, int height, int stride, bool repeatS, bool repeatT)
{
    int x, y;
    if constexpr (WRAP == WRAP_CLAMP) {
        x = int(std::clamp<int64_t>(u >> 16, -1, width - 1));
        y = int(std::clamp<int64_t>(v >> 16, -1, height - 1));
    } else if constexpr (WRAP == WRAP_REPEAT_POW2) {
        x = int(u >> 16) & (width - 1);
        y = int(v >> 16) & (height - 1);
    } else {
        x = AxisIndex(u, width, repeatS);
        y = AxisIndex(v, height, repeatT);
    }
    return y * stride + x;
}

GX_INLINE uint32_t Fraction(int64_t position)
{
    return uint32_t(position >> 8) & 255;
}

// Each channel from x towards y by f/256; two channels at a time in 16-bit lanes.
GX_INLINE uint32_t Lerp(uint32_t x, uint32_t y, uint32_t f)
{
    const uint32_t g = 256 - f;
    const uint32_t rb = (((x & 0x00FF00FF) * g + (y & 0x00FF00FF) * f) >> 8) & 0x00FF00FF;
    const uint32_t ag = (((x >> 8) & 0x00FF00FF) * g + ((y >> 8) & 0x00FF00FF) * f) & 0xFF00FF00;
    return rb | ag;
}

// Down the two columns first, then across: the SSE2 path below rounds alike.
GX_INLINE uint32_t Bilinear(const uint32_t* p, int stride, uint32_t fx, uint32_t fy)
{
    return Lerp(Lerp(p[0], p[stride], fy), Lerp(p[1], p[stride + 1], fy), fx);
}

GX_INLINE uint32_t BilinearByte(const uint8_t* p, int stride, uint32_t fx, uint32_t fy)
{
    const uint32_t left = (p[0] * (256 - fy) + p[stride] * fy) >> 8;
    const uint32_t right = (p[1] * (256 - fy) + p[stride + 1] * fy) >> 8;
    return (left * (256 - fx) + right * fx) >> 8;
}

// Bilinear sample times a flat colour (lanes of channel + 1), four channels at once.
GX_INLINE uint32_t BilinearModulate(const uint32_t* p, int stride, uint32_t fx, uint32_t fy, __m128i colour)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    const __m128i columns = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                                         _mm_mullo_epi16(bottom, _mm_set1_epi16(short(fy)))),
                                           8);
    const __m128i right = _mm_srli_si128(columns, 8);
    const __m128i sample = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(columns, _mm_set1_epi16(short(256 - fx))),
                                                        _mm_mullo_epi16(right, _mm_set1_epi16(short(fx)))),
                                          8);
    const __m128i modulated = _mm_srli_epi16(_mm_mullo_epi16(sample, colour), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(modulated, modulated)));
}

// Multiplies a channel by a factor of 0 to 255, exact at both ends.
GX_INLINE uint32_t Scale(uint32_t value, uint32_t factor)
{
    return (value * (factor + 1)) >> 8;
}

template <GXShading MODE, bool GOURAUD, int WRAP>
void ShadeSpan(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    int64_t u = s.u, v = s.v, au = s.au, av = s.av;
    int32_t c[4] = {s.c[0], s.c[1], s.c[2], s.c[3]};
    int32_t k[3] = {s.k[0], s.k[1], s.k[2]};
    if constexpr (MODE == GXShading::Modulate && !GOURAUD) {
        const __m128i colour = _mm_setr_epi16(short(c[0] + 1), short(c[1] + 1), short(c[2] + 1), short(c[3] + 1), 0,
                                              0, 0, 0);
        for (int i = 0; i < count; ++i) {
            const int offset = TexelOffset<WRAP>(u, v, s.width, s.height, s.stride, s.repeatS, s.repeatT);
            out[i] = BilinearModulate(s.texels + offset, s.stride, Fraction(u), Fraction(v), colour);
            u += s.du;
            v += s.dv;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        uint32_t r, g, b, a;
        if constexpr (GOURAUD) {
            r = Channel(c[0]), g = Channel(c[1]), b = Channel(c[2]), a = Channel(c[3]);
        } else {
            r = uint32_t(c[0]), g = uint32_t(c[1]), b = uint32_t(c[2]), a = uint32_t(c[3]);
        }
        if constexpr (MODE == GXShading::Colour) {
            out[i] = Pack(r, g, b, a);
        } else {
            const int offset = TexelOffset<WRAP>(u, v, s.width, s.height, s.stride, s.repeatS, s.repeatT);
            const uint32_t t = Bilinear(s.texels + offset, s.stride, Fraction(u), Fraction(v));
            u += s.du;
            v += s.dv;
            if constexpr (MODE == GXShading::Replace) {
                out[i] = t;
            } else {
                r = Scale(t & 255, r);
                g = Scale((t >> 8) & 255, g);
                b = Scale((t >> 16) & 255, b);
                if constexpr (MODE == GXShading::ModulateSeparateAlpha) {
                    const int alphaOffset = TexelOffset<WRAP>(au, av, s.alphaWidth, s.alphaHeight, s.alphaStride,
                                                              s.alphaRepeatS, s.alphaRepeatT);
                    a = Scale(BilinearByte(s.alpha + alphaOffset, s.alphaStride, Fraction(au), Fraction(av)), a);
                    au += s.dau;
                    av += s.dav;
                } else {
                    a = Scale(t >> 24, a);
                }
                if constexpr (MODE == GXShading::ModulateAddColour1) {
                    if constexpr (GOURAUD) {
                        r = std::min(255u, r + Channel(k[0]));
                        g = std::min(255u, g + Channel(k[1]));
                        b = std::min(255u, b + Channel(k[2]));
                    } else {
                        r = std::min(255u, r + uint32_t(k[0]));
                        g = std::min(255u, g + uint32_t(k[1]));
                        b = std::min(255u, b + uint32_t(k[2]));
                    }
                }
                out[i] = Pack(r, g, b, a);
            }
        }
        if constexpr (GOURAUD) {
            for (int j = 0; j < 4; ++j)
                c[j] += s.dc[j];
            if constexpr (MODE == GXShading::ModulateAddColour1) {
                for (int j = 0; j < 3; ++j)
                    k[j] += s.dk[j];
            }
        }
    }
}

template <GXShading MODE, bool GOURAUD>
GXRasterizer::ShadeFunction SelectWrap(int wrap)
{
    switch (wrap) {
    case WRAP_CLAMP: return &ShadeSpan<MODE, GOURAUD, WRAP_CLAMP>;
    case WRAP_REPEAT_POW2: return &ShadeSpan<MODE, GOURAUD, WRAP_REPEAT_POW2>;
    default: return &ShadeSpan<MODE, GOURAUD, WRAP_ANY>;
    }
}

template <GXShading MODE>
GXRasterizer::ShadeFunction SelectGouraud(bool gouraud, int wrap)
{
    return gouraud ? SelectWrap<MODE, true>(wrap) : SelectWrap<MODE, false>(wrap);
}

GXRasterizer::ShadeFunction SelectShader(GXShading mode, bool gouraud, int wrap)
{
    switch (mode) {
    case GXShading::Colour: return SelectGouraud<GXShading::Colour>(gouraud, WRAP_CLAMP);
    case GXShading::Replace: return SelectGouraud<GXShading::Replace>(false, wrap);
    case GXShading::Modulate: return SelectGouraud<GXShading::Modulate>(gouraud, wrap);
    case GXShading::ModulateSeparateAlpha: return SelectGouraud<GXShading::ModulateSeparateAlpha>(gouraud, wrap);
    case GXShading::ModulateAddColour1: return SelectGouraud<GXShading::ModulateAddColour1>(gouraud, wrap);
    }
    return nullptr;
}

int WrapKindOf(const GXTexels* texels)
{
    if (!texels)
        return WRAP_CLAMP;
    if (!texels->IsRepeatS() && !texels->IsRepeatT())
        return WRAP_CLAMP;
    if (texels->IsRepeatS() && texels->IsRepeatT() && IsPowerOfTwo(texels->GetWidth()) &&
        IsPowerOfTwo(texels->GetHeight()))
        return WRAP_REPEAT_POW2;
    return WRAP_ANY;
}

// Rounds x / 255 to nearest; exact for x up to 65025 in each 16-bit lane.
GX_INLINE uint32_t DivideLanesBy255(uint32_t x)
{
    x += 0x00800080;
    return ((x + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

template <GXBlendFactor F, bool SOURCE>
GX_INLINE uint32_t Factor(uint32_t source, uint32_t destination, uint32_t sourceAlpha)
{
    // Destination alpha is always 255: the frame buffer keeps no alpha.
    if constexpr (F == GXBlendFactor::Zero || F == GXBlendFactor::InvDstAlpha)
        return 0;
    else if constexpr (F == GXBlendFactor::One || F == GXBlendFactor::DstAlpha)
        return 255;
    else if constexpr (F == GXBlendFactor::SrcClr)
        return SOURCE ? destination : source;
    else if constexpr (F == GXBlendFactor::InvSrcClr)
        return 255 - (SOURCE ? destination : source);
    else if constexpr (F == GXBlendFactor::SrcAlpha)
        return sourceAlpha;
    else
        return 255 - sourceAlpha;
}

template <GXBlendFactor SF, GXBlendFactor DF>
void BlendSpan(uint32_t* destination, const uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = source[i], d = destination[i], alpha = s >> 24;
        if constexpr (SF == GXBlendFactor::SrcAlpha && DF == GXBlendFactor::InvSrcAlpha) {
            if (alpha == 0)
                continue;
            const uint32_t inverse = 255 - alpha;
            const uint32_t rb = DivideLanesBy255((s & 0x00FF00FF) * alpha + (d & 0x00FF00FF) * inverse);
            const uint32_t g = DivideLanesBy255(((s >> 8) & 0xFF) * alpha + ((d >> 8) & 0xFF) * inverse);
            destination[i] = rb | (g << 8) | 0xFF000000u;
        } else if constexpr (SF == GXBlendFactor::SrcAlpha && DF == GXBlendFactor::One) {
            if (alpha == 0)
                continue;
            uint32_t rb = (d & 0x00FF00FF) + DivideLanesBy255((s & 0x00FF00FF) * alpha);
            const uint32_t g = std::min(255u, ((d >> 8) & 0xFF) + DivideLanesBy255(((s >> 8) & 0xFF) * alpha));
            // Each lane is at most 510; lanes that reached 256 saturate.
            const uint32_t over = rb & 0x01000100;
            rb = (rb | (over - (over >> 8))) & 0x00FF00FF;
            destination[i] = rb | (g << 8) | 0xFF000000u;
        } else if constexpr (SF == GXBlendFactor::One && DF == GXBlendFactor::Zero) {
            destination[i] = s | 0xFF000000u;
        } else {
            uint32_t result = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
                const uint32_t x = sc * Factor<SF, true>(sc, dc, alpha) + dc * Factor<DF, false>(sc, dc, alpha);
                result |= std::min(255u, (x + 127) / 255) << shift;
            }
            destination[i] = result;
        }
    }
}

void StoreSpan(uint32_t* destination, const uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = source[i] | 0xFF000000u;
}

void KeepSpan(uint32_t*, const uint32_t*, int) {}

void SubtractSpan(uint32_t* destination, const uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i) {
        uint32_t result = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference = int((destination[i] >> shift) & 255) - int((source[i] >> shift) & 255);
            result |= uint32_t(std::max(0, difference)) << shift;
        }
        destination[i] = result;
    }
}

template <int S, int... D>
constexpr std::array<GXRasterizer::BlendFunction, 8> BlendRow(std::integer_sequence<int, D...>)
{
    return {&BlendSpan<GXBlendFactor(S), GXBlendFactor(D)>...};
}

template <int... S>
constexpr std::array<std::array<GXRasterizer::BlendFunction, 8>, 8> BlendTable(std::integer_sequence<int, S...>)
{
    return {BlendRow<S>(std::make_integer_sequence<int, 8>())...};
}

constexpr auto s_blendTable = BlendTable(std::make_integer_sequence<int, 8>());

// Vertices far outside the frame buffer are pulled in so that the edge
// arithmetic below stays exact in 64 bits and in doubles.
constexpr double MAX_COORDINATE = 1 << 20;

int64_t ToSubpixels(float value)
{
    double v = value;
    if (!(v > -MAX_COORDINATE))
        v = -MAX_COORDINATE;
    if (v > MAX_COORDINATE)
        v = MAX_COORDINATE;
    return std::llround(v * 16.0);
}

// Both operands stay below 2^53, where the division is exact enough that
// rounding can never cross an integer.
int64_t CeilDivide(int64_t n, int64_t d)
{
    return int64_t(std::ceil(double(n) / double(d)));
}

int64_t FloorDivide(int64_t n, int64_t d)
{
    return int64_t(std::floor(double(n) / double(d)));
}

// A linear function of the pixel position: value at the reference corner and
// its two gradients.
struct Plane
{
    double value = 0.0, dx = 0.0, dy = 0.0;
    double At(double x, double y, double x0, double y0) const { return value + dx * (x - x0) + dy * (y - y0); }
};

struct PlaneBuilder
{
    double x0, y0, dx1, dy1, dx2, dy2, determinant;

    PlaneBuilder(const GXRasterizer::Vertex& a, const GXRasterizer::Vertex& b, const GXRasterizer::Vertex& c)
        : x0(a.x), y0(a.y), dx1(double(b.x) - a.x), dy1(double(b.y) - a.y), dx2(double(c.x) - a.x),
          dy2(double(c.y) - a.y), determinant(dx1 * dy2 - dx2 * dy1)
    {
    }

    Plane Make(double f0, double f1, double f2) const
    {
        Plane p;
        p.value = f0;
        if (determinant != 0.0) {
            p.dx = ((f1 - f0) * dy2 - (f2 - f0) * dy1) / determinant;
            p.dy = ((f2 - f0) * dx1 - (f1 - f0) * dx2) / determinant;
        }
        return p;
    }
};

double Byte(uint32_t colour, int index)
{
    return double((colour >> (8 * index)) & 255);
}

bool SumsMatch(uint32_t a, uint32_t c, uint32_t b, uint32_t d)
{
    for (int i = 0; i < 4; ++i) {
        if (Byte(a, i) + Byte(c, i) != Byte(b, i) + Byte(d, i))
            return false;
    }
    return true;
}

bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// True when the quad's corners and attributes form a parallelogram, so that
// one attribute plane fits all four corners and it can be filled in one pass.
bool IsParallelogram(const GXRasterizer::Vertex& a, const GXRasterizer::Vertex& b, const GXRasterizer::Vertex& c,
                     const GXRasterizer::Vertex& d)
{
    return Near(double(a.x) + c.x, double(b.x) + d.x, 1.0 / 64) && Near(double(a.y) + c.y, double(b.y) + d.y, 1.0 / 64) &&
           Near(double(a.s) + c.s, double(b.s) + d.s, 1e-6) && Near(double(a.t) + c.t, double(b.t) + d.t, 1e-6) &&
           SumsMatch(a.colour0, c.colour0, b.colour0, d.colour0) &&
           SumsMatch(a.colour1, c.colour1, b.colour1, d.colour1);
}
} // namespace

GXRasterizer::GXRasterizer()
{
    SetBlend(GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero, GXLogicOp::Copy, true);
}

void GXRasterizer::SetTarget(uint32_t* pixels, int width, int height, int stride)
{
    m_target = pixels;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_spanPixels.resize(size_t(std::max(width, 1)));
    SetScissor(0, 0, width, height);
}

void GXRasterizer::SetScissor(int left, int top, int right, int bottom)
{
    m_scissorLeft = std::clamp(left, 0, m_width);
    m_scissorTop = std::clamp(top, 0, m_height);
    m_scissorRight = std::clamp(right, m_scissorLeft, m_width);
    m_scissorBottom = std::clamp(bottom, m_scissorTop, m_height);
}

void GXRasterizer::SetShading(GXShading shading, const GXTexels* colourTexture, const GXTexels* alphaTexture,
                              int alphaChannel)
{
    m_shading = shading;
    m_colourTexture = colourTexture;
    m_alphaTexture = alphaTexture;
    m_alphaPlane = alphaTexture ? alphaTexture->GetChannelOrigin(alphaChannel) : nullptr;
    QUIL_ASSERT(shading == GXShading::Colour || colourTexture, "GXRasterizer", "Textured drawing without a texture");
    QUIL_ASSERT(shading != GXShading::ModulateSeparateAlpha || alphaTexture, "GXRasterizer",
                "Separate alpha drawing without an alpha texture");
}

void GXRasterizer::SetBlend(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp logicOp,
                            bool colourUpdate)
{
    if (!colourUpdate) {
        m_blend = &KeepSpan;
        return;
    }
    switch (mode) {
    case GXBlendMode::None: m_blend = &StoreSpan; break;
    case GXBlendMode::Blend: m_blend = s_blendTable[size_t(source) & 7][size_t(destination) & 7]; break;
    case GXBlendMode::Subtract: m_blend = &SubtractSpan; break;
    case GXBlendMode::Logic:
        QUIL_ASSERT(logicOp == GXLogicOp::Copy || logicOp == GXLogicOp::NoOp, "GXRasterizer",
                    "Unsupported logic operation %d", int(logicOp));
        m_blend = logicOp == GXLogicOp::Copy ? &StoreSpan : &KeepSpan;
        break;
    }
}

void GXRasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    const Vertex* corners[3] = {&a, &b, &c};
    FillConvex(corners, 3);
}

void GXRasterizer::DrawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    if (IsParallelogram(a, b, c, d)) {
        const Vertex* corners[4] = {&a, &b, &c, &d};
        FillConvex(corners, 4);
        return;
    }
    DrawTriangle(a, b, c);
    DrawTriangle(a, c, d);
}

void GXRasterizer::DrawLine(const Vertex& a, const Vertex& b, float width)
{
    if (!(width > 0.0f))
        return;
    const float half = width * 0.5f;
    const bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
    const float ox = xMajor ? 0.0f : half, oy = xMajor ? half : 0.0f;
    Vertex corners[4] = {a, b, b, a};
    corners[0].x -= ox, corners[0].y -= oy;
    corners[1].x -= ox, corners[1].y -= oy;
    corners[2].x += ox, corners[2].y += oy;
    corners[3].x += ox, corners[3].y += oy;
    const Vertex* order[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    FillConvex(order, 4);
}

void GXRasterizer::DrawPoint(const Vertex& a, float size)
{
    if (!(size > 0.0f))
        return;
    const float half = size * 0.5f;
    Vertex corners[4] = {a, a, a, a};
    corners[0].x -= half, corners[0].y -= half;
    corners[1].x += half, corners[1].y -= half;
    corners[2].x += half, corners[2].y += half;
    corners[3].x -= half, corners[3].y += half;
    const Vertex* order[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    FillConvex(order, 4);
}

void GXRasterizer::FillConvex(const Vertex* const* corners, int count)
{
    if (!m_target || m_blend == &KeepSpan)
        return;

    int64_t x[4], y[4];
    for (int i = 0; i < count; ++i) {
        x[i] = ToSubpixels(corners[i]->x);
        y[i] = ToSubpixels(corners[i]->y);
    }
    int64_t area = 0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        area += x[i] * y[j] - x[j] * y[i];
    }
    if (area == 0)
        return;

    // Edge i holds a·column + k >= 0 for the pixels on its inner side in the
    // current row; k grows by step each row. Pixel centres lie at 16n + 8.
    struct Edge
    {
        int64_t a, k, step;
    } edges[4];
    int64_t minY = y[0], maxY = y[0];
    for (int i = 0; i < count; ++i) {
        const int from = area > 0 ? i : count - 1 - i;
        const int to = area > 0 ? (i + 1) % count : (2 * count - 2 - i) % count;
        const int64_t dx = x[to] - x[from], dy = y[to] - y[from];
        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
        edges[i].a = -16 * dy;
        edges[i].k = dx * (8 - y[from]) - dy * (8 - x[from]) - (topOrLeft ? 0 : 1);
        edges[i].step = 16 * dx;
        minY = std::min(minY, y[i]);
        maxY = std::max(maxY, y[i]);
    }
    const int64_t firstRow = std::max<int64_t>(m_scissorTop, CeilDivide(minY - 8, 16));
    const int64_t lastRow = std::min<int64_t>(m_scissorBottom - 1, FloorDivide(maxY - 8, 16));
    if (firstRow > lastRow)
        return;
    for (int i = 0; i < count; ++i)
        edges[i].k += edges[i].step * firstRow;

    const Vertex& v0 = *corners[0];
    const PlaneBuilder builder(v0, *corners[1], *corners[2]);
    const bool textured = m_shading != GXShading::Colour;
    const bool separateAlpha = m_shading == GXShading::ModulateSeparateAlpha;
    const bool addColour1 = m_shading == GXShading::ModulateAddColour1;
    bool gouraud = false;
    for (int i = 1; i < count; ++i) {
        gouraud |= corners[i]->colour0 != v0.colour0;
        gouraud |= addColour1 && corners[i]->colour1 != v0.colour1;
    }

    Span span{};
    Plane colourPlanes[4], colour1Planes[3], u, v, au, av;
    if (gouraud) {
        for (int j = 0; j < 4; ++j)
            colourPlanes[j] = builder.Make(Byte(v0.colour0, j), Byte(corners[1]->colour0, j),
                                           Byte(corners[2]->colour0, j));
        for (int j = 0; j < 3 && addColour1; ++j)
            colour1Planes[j] = builder.Make(Byte(v0.colour1, j), Byte(corners[1]->colour1, j),
                                            Byte(corners[2]->colour1, j));
    } else {
        for (int j = 0; j < 4; ++j)
            span.c[j] = int32_t(Byte(v0.colour0, j));
        for (int j = 0; j < 3; ++j)
            span.k[j] = int32_t(Byte(v0.colour1, j));
    }
    const auto texturePlanes = [&](const GXTexels& texels, Plane& pu, Plane& pv) {
        const double w = texels.GetWidth(), h = texels.GetHeight();
        pu = builder.Make(double(v0.s) * w, double(corners[1]->s) * w, double(corners[2]->s) * w);
        pv = builder.Make(double(v0.t) * h, double(corners[1]->t) * h, double(corners[2]->t) * h);
    };
    if (textured) {
        texturePlanes(*m_colourTexture, u, v);
        span.texels = m_colourTexture->GetOrigin();
        span.stride = m_colourTexture->GetStride();
        span.width = m_colourTexture->GetWidth();
        span.height = m_colourTexture->GetHeight();
        span.repeatS = m_colourTexture->IsRepeatS();
        span.repeatT = m_colourTexture->IsRepeatT();
        span.du = std::llround(u.dx * 65536.0);
        span.dv = std::llround(v.dx * 65536.0);
    }
    if (separateAlpha) {
        texturePlanes(*m_alphaTexture, au, av);
        span.alpha = m_alphaPlane;
        span.alphaStride = m_alphaTexture->GetStride();
        span.alphaWidth = m_alphaTexture->GetWidth();
        span.alphaHeight = m_alphaTexture->GetHeight();
        span.alphaRepeatS = m_alphaTexture->IsRepeatS();
        span.alphaRepeatT = m_alphaTexture->IsRepeatT();
        span.dau = std::llround(au.dx * 65536.0);
        span.dav = std::llround(av.dx * 65536.0);
    }
    if (gouraud) {
        for (int j = 0; j < 4; ++j)
            span.dc[j] = int32_t(std::lround(colourPlanes[j].dx * 65536.0));
        for (int j = 0; j < 3; ++j)
            span.dk[j] = int32_t(std::lround(colour1Planes[j].dx * 65536.0));
    }
    // Both textures are addressed alike unless their wrapping differs.
    int wrap = WrapKindOf(m_colourTexture);
    if (separateAlpha && WrapKindOf(m_alphaTexture) != wrap)
        wrap = WRAP_ANY;
    const ShadeFunction shade = SelectShader(m_shading, gouraud, wrap);

    for (int64_t row = firstRow; row <= lastRow; ++row) {
        int64_t left = m_scissorLeft, right = m_scissorRight - 1;
        bool empty = false;
        for (int i = 0; i < count; ++i) {
            Edge& e = edges[i];
            if (e.a > 0)
                left = std::max(left, CeilDivide(-e.k, e.a));
            else if (e.a < 0)
                right = std::min(right, FloorDivide(e.k, -e.a));
            else if (e.k < 0)
                empty = true;
            e.k += e.step;
        }
        if (empty || left > right)
            continue;

        const double px = double(left) + 0.5, py = double(row) + 0.5;
        const auto fixed = [&](const Plane& p) { return std::llround(p.At(px, py, builder.x0, builder.y0) * 65536.0); };
        if (textured) {
            // Texel centres lie half a texel inside their squares.
            span.u = fixed(u) - 32768;
            span.v = fixed(v) - 32768;
        }
        if (separateAlpha) {
            span.au = fixed(au) - 32768;
            span.av = fixed(av) - 32768;
        }
        if (gouraud) {
            for (int j = 0; j < 4; ++j)
                span.c[j] = int32_t(fixed(colourPlanes[j]));
            for (int j = 0; j < 3; ++j)
                span.k[j] = int32_t(fixed(colour1Planes[j]));
        }
        const int length = int(right - left + 1);
        shade(span, m_spanPixels.data(), length);
        m_blend(m_target + row * m_stride + left, m_spanPixels.data(), length);
    }
}
