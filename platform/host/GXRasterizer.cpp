#include "platform/host/GXRasterizer.h"

#include "core/AssertionFailure.h"
#include "platform/host/GXTexels.h"
#include "platform/host/HostProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <immintrin.h>
#include <new>
#include <utility>

struct GXRasterizer::Span
{
    // Texture positions are in 1/65536 texel, measured from the centre of texel (0, 0).
    const GXTexels* texture;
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
    // Room for one row of the colour texture, and for the span's pixels.
    uint32_t* rowTexels;
    uint32_t* buffer;
};

// The per-pixel helpers must be inlined into the span loops to keep them fast.
#define GX_INLINE [[gnu::always_inline]] inline

namespace
{
enum WrapKind
{
    WRAP_INSIDE, // every position known to address texels -1 to size - 1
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
    if constexpr (WRAP == WRAP_INSIDE) {
        x = int(u >> 16);
        y = int(v >> 16);
    } else if constexpr (WRAP == WRAP_CLAMP) {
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

// Each 16-bit lane from x towards y by its weight (128 × f, f of 0 to 255),
// rounded down as Lerp does: (x·(256 − f) + y·f) >> 8 is x + ((y − x)·f >> 8),
// and the product is taken as 2(y − x) × 128f so that it fits signed lanes.
GX_INLINE __m128i LerpLanes(__m128i x, __m128i y, __m128i weights)
{
    const __m128i d = _mm_sub_epi16(y, x);
    return _mm_add_epi16(x, _mm_mulhi_epi16(_mm_add_epi16(d, d), weights));
}

// 128 × the fraction of a texture position: the weight LerpLanes takes.
GX_INLINE uint64_t Weight(int64_t position)
{
    return uint64_t(position >> 1) & 0x7F80;
}

// The weights of two pixels p and q, each in the four lanes of its channels.
GX_INLINE void PairWeights(int64_t up, int64_t uq, int64_t vp, int64_t vq, __m128i& wx, __m128i& wy)
{
    const __m128i w = _mm_cvtsi64_si128(int64_t(Weight(up) | Weight(uq) << 16 | Weight(vp) << 32 | Weight(vq) << 48));
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    wx = _mm_unpacklo_epi32(pairs, pairs);
    wy = _mm_unpackhi_epi32(pairs, pairs);
}

GX_INLINE __m128i LoadTwo(const uint32_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Bilinear samples of two pixels whose top-left texels are p and q, as the
// lanes R, G, B, A of p then of q; rounded as Bilinear rounds.
GX_INLINE __m128i BilinearPair(const uint32_t* p, const uint32_t* q, int stride, __m128i wx, __m128i wy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi32(LoadTwo(p), LoadTwo(q));
    const __m128i bottom = _mm_unpacklo_epi32(LoadTwo(p + stride), LoadTwo(q + stride));
    const __m128i left = LerpLanes(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), wy);
    const __m128i right = LerpLanes(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), wy);
    return LerpLanes(left, right, wx);
}

// The same on a texel row, where the vertical weight is zero.
GX_INLINE __m128i LinearPair(const uint32_t* p, const uint32_t* q, __m128i wx)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i texels = _mm_unpacklo_epi32(LoadTwo(p), LoadTwo(q));
    return LerpLanes(_mm_unpacklo_epi8(texels, zero), _mm_unpackhi_epi8(texels, zero), wx);
}

// Lanes times a flat colour held as channel + 1 per lane, as Scale rounds.
template <bool MODULATE>
GX_INLINE __m128i Modulated(__m128i lanes, __m128i colour)
{
    if constexpr (MODULATE)
        return _mm_srli_epi16(_mm_mullo_epi16(lanes, colour), 8);
    else
        return lanes;
}

GX_INLINE void StorePair(uint32_t* out, __m128i lanes)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lanes, lanes));
}

GX_INLINE void StoreOne(uint32_t* out, __m128i lanes)
{
    *out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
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

// Where shaded pixels go: into the span buffer for a blend pass, or
// straight into the frame buffer for the blends met most.
enum class Sink : uint8_t
{
    Buffer,
    Store, // no blending
    Over,  // source alpha, inverse source alpha
    Add,   // source alpha, one
};

constexpr Sink SinkOf(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination)
{
    if (mode == GXBlendMode::None)
        return Sink::Store;
    if (mode != GXBlendMode::Blend || source != GXBlendFactor::SrcAlpha)
        return Sink::Buffer;
    if (destination == GXBlendFactor::InvSrcAlpha)
        return Sink::Over;
    return destination == GXBlendFactor::One ? Sink::Add : Sink::Buffer;
}

// x / 255 rounded to nearest in each 16-bit lane, exact for x up to 65025.
GX_INLINE __m128i DivideBy255(__m128i x)
{
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
GX_INLINE __m128i AlphaLanes(__m128i lanes)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// The source's share of two pixels in 16-bit lanes, with the destination's
// when it blends over, rounded to nearest.
template <Sink SINK>
GX_INLINE __m128i BlendLanes(__m128i s, __m128i d)
{
    const __m128i alpha = AlphaLanes(s);
    if constexpr (SINK == Sink::Over) {
        const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        return DivideBy255(_mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(d, inverse)));
    } else {
        return DivideBy255(_mm_mullo_epi16(s, alpha));
    }
}

// Writes four shaded pixels. Blended pixels of alpha 0 leave the destination
// untouched.
template <Sink SINK>
GX_INLINE void Put(uint32_t* destination, __m128i pixels)
{
    __m128i* out = reinterpret_cast<__m128i*>(destination);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    if constexpr (SINK == Sink::Buffer) {
        _mm_storeu_si128(out, pixels);
    } else if constexpr (SINK == Sink::Store) {
        _mm_storeu_si128(out, _mm_or_si128(pixels, opaque));
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha = _mm_srli_epi32(pixels, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
            return;
        if constexpr (SINK == Sink::Over) {
            // Opaque pixels blend over to themselves: most of a layer's are.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
                _mm_storeu_si128(out, _mm_or_si128(pixels, opaque));
                return;
            }
        }
        const __m128i d = _mm_loadu_si128(out);
        const __m128i lo = BlendLanes<SINK>(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = BlendLanes<SINK>(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(d, zero));
        __m128i result = _mm_packus_epi16(lo, hi);
        if constexpr (SINK == Sink::Add)
            result = _mm_adds_epu8(result, d);
        result = _mm_or_si128(result, opaque);
        const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero);
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, result)));
    }
}

// The same for the first count (1 to 3) of the four.
template <Sink SINK>
GX_INLINE void PutSome(uint32_t* destination, __m128i pixels, int count)
{
    // Fixed-length loops with conditions: variable copies become library calls.
    uint32_t four[4] = {};
    for (int i = 0; i < 3; ++i)
        four[i] = i < count ? destination[i] : 0;
    Put<SINK>(four, pixels);
    for (int i = 0; i < 3; ++i) {
        if (i < count)
            destination[i] = four[i];
    }
}

template <Sink SINK>
void PutSpan(uint32_t* destination, const uint32_t* source, int count)
{
    int i = 0;
    for (; i + 3 < count; i += 4)
        Put<SINK>(destination + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
    if (i < count) {
        uint32_t four[4] = {};
        for (int k = 0; k < 3; ++k)
            four[k] = i + k < count ? source[i + k] : 0;
        PutSome<SINK>(destination + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(four)), count - i);
    }
}

// A flat colour as channel + 1 in the lanes of two pixels, for Modulated.
GX_INLINE __m128i ColourLanes(const GXRasterizer::Span& s)
{
    const short r = short(s.c[0] + 1), g = short(s.c[1] + 1), b = short(s.c[2] + 1), a = short(s.c[3] + 1);
    return _mm_setr_epi16(r, g, b, a, r, g, b, a);
}

// A texture under one flat colour, or alone, two pixels at a time, each
// position wrapped as WRAP says: for spans that reach past the edges.
template <bool MODULATE, int WRAP>
void SampleSpan(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    const __m128i colour = ColourLanes(s);
    const auto texel = [&s](int64_t u, int64_t v) {
        return s.texels + TexelOffset<WRAP>(u, v, s.width, s.height, s.stride, s.repeatS, s.repeatT);
    };
    int64_t u = s.u, v = s.v;
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const int64_t u1 = u + s.du, v1 = v + s.dv;
        __m128i wx, wy;
        PairWeights(u, u1, v, v1, wx, wy);
        StorePair(out + i, Modulated<MODULATE>(BilinearPair(texel(u, v), texel(u1, v1), s.stride, wx, wy), colour));
        u = u1 + s.du;
        v = v1 + s.dv;
    }
    if (i < count) {
        __m128i wx, wy;
        PairWeights(u, u, v, v, wx, wy);
        const uint32_t* p = texel(u, v);
        StoreOne(out + i, Modulated<MODULATE>(BilinearPair(p, p, s.stride, wx, wy), colour));
    }
}

// The positions of four pixels in 32-bit lanes; lanes past the last of
// count pixels repeat the last, so that every lane addresses a real texel.
GX_INLINE __m128i PositionLanes(int64_t position, int64_t step, int count)
{
    const auto at = [&](int k) { return int32_t(position + step * std::min(k, count - 1)); };
    return _mm_setr_epi32(at(0), at(1), at(2), at(3));
}

// Four lanes of weights as two pairs of pixels, for LerpLanes.
GX_INLINE void QuadWeights(__m128i positions, __m128i& first, __m128i& second)
{
    const __m128i w = _mm_and_si128(_mm_srli_epi32(positions, 1), _mm_set1_epi32(0x7F80));
    const __m128i words = _mm_packs_epi32(w, w);
    const __m128i pairs = _mm_unpacklo_epi16(words, words);
    first = _mm_unpacklo_epi32(pairs, pairs);
    second = _mm_unpackhi_epi32(pairs, pairs);
}

// Runs a four-pixel step over a span and puts its pixels; step(u, v)
// returns four packed pixels.
template <Sink SINK, class Step>
GX_INLINE void ForEachFour(const GXRasterizer::Span& s, int64_t u, int64_t v, uint32_t* out, int count, Step step)
{
    __m128i uLanes = PositionLanes(u, s.du, 4), vLanes = PositionLanes(v, s.dv, 4);
    const __m128i du = _mm_set1_epi32(int32_t(4 * s.du)), dv = _mm_set1_epi32(int32_t(4 * s.dv));
    int i = 0;
    for (; i + 3 < count; i += 4) {
        Put<SINK>(out + i, step(uLanes, vLanes));
        uLanes = _mm_add_epi32(uLanes, du);
        vLanes = _mm_add_epi32(vLanes, dv);
    }
    if (i < count) {
        const int rest = count - i;
        PutSome<SINK>(out + i, step(PositionLanes(u + s.du * i, s.du, rest), PositionLanes(v + s.dv * i, s.dv, rest)),
                      rest);
    }
}

// Spans inside the texture, with positions, weights and texel offsets
// worked out in 32-bit lanes, which positions inside the texture fit.
template <bool MODULATE, Sink SINK>
void SampleInsideSpan(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    const __m128i colour = ColourLanes(s);
    const uint32_t* texels = s.texels;
    const int stride = s.stride;
    const __m128i rowLanes = _mm_set1_epi32(1 | (stride << 16));
    ForEachFour<SINK>(s, s.u, s.v, out, count, [&](__m128i u, __m128i v) {
        // Texel columns and rows as words x0 y0 x1 y1 …, then y·stride + x.
        const __m128i xy = _mm_packs_epi32(_mm_srai_epi32(u, 16), _mm_srai_epi32(v, 16));
        const __m128i offsets = _mm_madd_epi16(_mm_unpacklo_epi16(xy, _mm_srli_si128(xy, 8)), rowLanes);
        const int64_t first = _mm_cvtsi128_si64(offsets);
        const int64_t second = _mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets));
        __m128i wx01, wx23, wy01, wy23;
        QuadWeights(u, wx01, wx23);
        QuadWeights(v, wy01, wy23);
        const __m128i a = BilinearPair(texels + int32_t(first), texels + (first >> 32), stride, wx01, wy01);
        const __m128i b = BilinearPair(texels + int32_t(second), texels + (second >> 32), stride, wx23, wy23);
        return _mm_packus_epi16(Modulated<MODULATE>(a, colour), Modulated<MODULATE>(b, colour));
    });
}

// The same for processors with 256-bit integer vectors: the four pixels'
// channels in one register, each step as LerpLanes takes it, so the bytes
// are the same.
#define GX_AVX2 [[gnu::target("avx2")]]

// PositionLanes in four vector steps: the lanes' sums wrap alike.
GX_AVX2 GX_INLINE __m128i PositionLanesAvx2(int64_t position, int64_t step, int count)
{
    const __m128i k = _mm_min_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(count - 1));
    return _mm_add_epi32(_mm_set1_epi32(int32_t(position)), _mm_mullo_epi32(_mm_set1_epi32(int32_t(step)), k));
}

GX_AVX2 GX_INLINE __m256i LerpLanes256(__m256i x, __m256i y, __m256i weights)
{
    const __m256i d = _mm256_sub_epi16(y, x);
    return _mm256_add_epi16(x, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), weights));
}

// QuadWeights' two halves in one register, in four steps where the 128-bit
// form takes seven: each position's weight zero-extended to 64 bits, then
// its word repeated across them.
GX_AVX2 GX_INLINE __m256i QuadWeights256(__m128i positions)
{
    const __m128i w = _mm_and_si128(_mm_srli_epi32(positions, 1), _mm_set1_epi32(0x7F80));
    const __m256i repeat = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0, 1, 8,
                                            9, 8, 9, 8, 9, 8, 9);
    return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(w), repeat);
}

// Texels p and q widened to words, the first in the low half, the second in the high.
GX_AVX2 GX_INLINE __m256i WidenTwoPairs(const uint32_t* p, const uint32_t* q)
{
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(LoadTwo(p), LoadTwo(q)));
}

// Four bilinear samples at positions u, v (32-bit lanes), as 16-bit lanes:
// pixels 0 and 1 in the low half, 2 and 3 in the high.
template <bool MODULATE>
GX_AVX2 GX_INLINE __m256i BilinearFour(const uint32_t* texels, int stride, __m128i rowLanes, __m256i colour,
                                       __m128i u, __m128i v)
{
    const __m128i xy = _mm_packs_epi32(_mm_srai_epi32(u, 16), _mm_srai_epi32(v, 16));
    const __m128i offsets = _mm_madd_epi16(_mm_unpacklo_epi16(xy, _mm_srli_si128(xy, 8)), rowLanes);
    const int64_t first = _mm_cvtsi128_si64(offsets);
    const int64_t second = _mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets));
    const uint32_t *p0 = texels + int32_t(first), *p1 = texels + (first >> 32);
    const uint32_t *p2 = texels + int32_t(second), *p3 = texels + (second >> 32);
    // Pixels 0 and 2 in one register and 1 and 3 in the other, then the
    // left and right texels of all four apart: lanes of pixels 0, 1 | 2, 3.
    const __m256i top02 = WidenTwoPairs(p0, p2), top13 = WidenTwoPairs(p1, p3);
    const __m256i bottom02 = WidenTwoPairs(p0 + stride, p2 + stride);
    const __m256i bottom13 = WidenTwoPairs(p1 + stride, p3 + stride);
    const __m256i wx = QuadWeights256(u), wy = QuadWeights256(v);
    const __m256i left = LerpLanes256(_mm256_unpacklo_epi64(top02, top13), _mm256_unpacklo_epi64(bottom02, bottom13), wy);
    const __m256i right =
        LerpLanes256(_mm256_unpackhi_epi64(top02, top13), _mm256_unpackhi_epi64(bottom02, bottom13), wy);
    __m256i lanes = LerpLanes256(left, right, wx);
    if constexpr (MODULATE)
        lanes = _mm256_srli_epi16(_mm256_mullo_epi16(lanes, colour), 8);
    return lanes;
}

GX_AVX2 GX_INLINE __m128i PackFour(__m256i lanes)
{
    const __m256i packed = _mm256_packus_epi16(lanes, lanes);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Four pixels in 16-bit lanes blended over the destination's d as SINK
// (Over or Add) says, every pixel alike: at the edges of sprites, where
// clear, opaque and translucent pixels meet, the branches Put takes guess
// wrong too often. The bytes are Put's: a clear pixel blends to the
// destination itself (its fourth byte is 255, as every target pixel's is),
// an opaque one blends over to itself.
template <Sink SINK>
GX_AVX2 GX_INLINE __m128i BlendFour(__m256i s, __m256i d)
{
    // Each pixel's alpha word across its lanes in one shuffle, not two.
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alpha = _mm256_shuffle_epi8(s, alphaWords);
    const __m256i half = _mm256_set1_epi16(128);
    __m256i x = _mm256_mullo_epi16(s, alpha);
    if constexpr (SINK == Sink::Over)
        x = _mm256_add_epi16(x, _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
    // x / 255 rounded to nearest, as DivideBy255.
    x = _mm256_add_epi16(x, half);
    __m256i result = _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    if constexpr (SINK == Sink::Add)
        result = _mm256_min_epi16(_mm256_add_epi16(result, d), _mm256_set1_epi16(255));
    return PackFour(_mm256_or_si256(result, _mm256_set1_epi64x(int64_t(0x00FF000000000000))));
}

// Put for four pixels in 16-bit lanes, blended by BlendFour.
template <Sink SINK>
GX_AVX2 GX_INLINE void PutFour(uint32_t* destination, __m256i s)
{
    if constexpr (SINK != Sink::Over && SINK != Sink::Add) {
        Put<SINK>(destination, PackFour(s));
    } else {
        __m128i* out = reinterpret_cast<__m128i*>(destination);
        _mm_storeu_si128(out, BlendFour<SINK>(s, _mm256_cvtepu8_epi16(_mm_loadu_si128(out))));
    }
}

// The same for the first count (1 to 3) of the four, pixels past them
// neither read nor written: no copies and no branches on alpha as in PutSome.
template <Sink SINK>
GX_AVX2 GX_INLINE void PutSomeFour(uint32_t* destination, __m256i s, int count)
{
    if constexpr (SINK != Sink::Over && SINK != Sink::Add) {
        PutSome<SINK>(destination, PackFour(s), count);
    } else {
        int* out = reinterpret_cast<int*>(destination);
        const __m128i mask = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
        _mm_maskstore_epi32(out, mask, BlendFour<SINK>(s, _mm256_cvtepu8_epi16(_mm_maskload_epi32(out, mask))));
    }
}

template <bool MODULATE, Sink SINK>
GX_AVX2 void SampleInsideSpanAvx2(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    const __m256i colour = _mm256_broadcastsi128_si256(ColourLanes(s));
    // Held here: the pixels' stores could otherwise change them for all the compiler knows.
    const uint32_t* const texels = s.texels;
    const int stride = s.stride;
    const __m128i rowLanes = _mm_set1_epi32(1 | (stride << 16));
    __m128i u = PositionLanesAvx2(s.u, s.du, 4), v = PositionLanesAvx2(s.v, s.dv, 4);
    const __m128i du = _mm_set1_epi32(int32_t(4 * s.du)), dv = _mm_set1_epi32(int32_t(4 * s.dv));
    int i = 0;
    for (; i + 3 < count; i += 4) {
        PutFour<SINK>(out + i, BilinearFour<MODULATE>(texels, stride, rowLanes, colour, u, v));
        u = _mm_add_epi32(u, du);
        v = _mm_add_epi32(v, dv);
    }
    if (i < count) {
        const int rest = count - i;
        PutSomeFour<SINK>(out + i,
                          BilinearFour<MODULATE>(texels, stride, rowLanes, colour,
                                                 PositionLanesAvx2(s.u + s.du * i, s.du, rest),
                                                 PositionLanesAvx2(s.v + s.dv * i, s.dv, rest)),
                          rest);
    }
}

// Four pixels along a row of texels at positions u (32-bit lanes), as
// LinearPair mixes them, in 16-bit lanes as BilinearFour gives them.
template <bool MODULATE>
GX_AVX2 GX_INLINE __m256i LinearFour(const uint32_t* texels, __m256i colour, __m128i u)
{
    const __m128i x = _mm_srai_epi32(u, 16);
    const int64_t x01 = _mm_cvtsi128_si64(x), x23 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x));
    const __m256i texels02 = WidenTwoPairs(texels + int32_t(x01), texels + int32_t(x23));
    const __m256i texels13 = WidenTwoPairs(texels + (x01 >> 32), texels + (x23 >> 32));
    __m256i lanes = LerpLanes256(_mm256_unpacklo_epi64(texels02, texels13), _mm256_unpackhi_epi64(texels02, texels13),
                                 QuadWeights256(u));
    if constexpr (MODULATE)
        lanes = _mm256_srli_epi16(_mm256_mullo_epi16(lanes, colour), 8);
    return lanes;
}

// Pixels along a row of texels from position u on, four at a time.
template <bool MODULATE, Sink SINK>
GX_AVX2 void LinearSpanAvx2(const uint32_t* texels, int64_t u, int64_t du, __m128i colour, uint32_t* out, int count)
{
    const __m256i colours = _mm256_broadcastsi128_si256(colour);
    __m128i positions = PositionLanesAvx2(u, du, 4);
    const __m128i step = _mm_set1_epi32(int32_t(4 * du));
    int i = 0;
    for (; i + 3 < count; i += 4) {
        PutFour<SINK>(out + i, LinearFour<MODULATE>(texels, colours, positions));
        positions = _mm_add_epi32(positions, step);
    }
    if (i < count) {
        const int rest = count - i;
        PutSomeFour<SINK>(out + i, LinearFour<MODULATE>(texels, colours, PositionLanesAvx2(u + du * i, du, rest)), rest);
    }
}

// PutSpan four pixels at a time by PutFour, for the blends BlendFour does:
// runs where clear, opaque and translucent pixels mix.
template <Sink SINK>
GX_AVX2 void PutSpanAvx2(uint32_t* destination, const uint32_t* source, int count)
{
    int i = 0;
    for (; i + 3 < count; i += 4)
        PutFour<SINK>(destination + i, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))));
    if (i < count) {
        const __m128i mask = _mm_cmpgt_epi32(_mm_set1_epi32(count - i), _mm_setr_epi32(0, 1, 2, 3));
        const __m128i pixels = _mm_maskload_epi32(reinterpret_cast<const int*>(source + i), mask);
        PutSomeFour<SINK>(destination + i, _mm256_cvtepu8_epi16(pixels), count - i);
    }
}

// Shaded pixels put into the frame buffer as sink says (not the buffer).
void PutShaded(Sink sink, uint32_t* destination, const uint32_t* source, int count)
{
    switch (sink) {
    case Sink::Store: PutSpan<Sink::Store>(destination, source, count); break;
    case Sink::Over:
        g_hasAvx2 ? PutSpanAvx2<Sink::Over>(destination, source, count)
                  : PutSpan<Sink::Over>(destination, source, count);
        break;
    case Sink::Add:
        g_hasAvx2 ? PutSpanAvx2<Sink::Add>(destination, source, count) : PutSpan<Sink::Add>(destination, source, count);
        break;
    case Sink::Buffer: break;
    }
}

// A row of texels mixed with the row below by one vertical weight.
void MixRows(const uint32_t* top, int stride, uint64_t weight, uint32_t* out, int count)
{
    const __m128i zero = _mm_setzero_si128(), w = _mm_set1_epi16(short(weight));
    int i = 0;
    for (; i + 3 < count; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + stride + i));
        const __m128i lo = LerpLanes(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), w);
        const __m128i hi = LerpLanes(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) {
        const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(top[i])), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(top[stride + i])), zero);
        StoreOne(out + i, LerpLanes(t, b, w));
    }
}

// Blending leaves the destination as it is where the source's alpha is 0.
template <Sink SINK>
constexpr bool SKIPS_CLEAR = SINK == Sink::Over || SINK == Sink::Add;

// Spans are drawn in runs of this many pixels (a multiple of four), each
// passed over whole when every texel it reads is clear.
constexpr int RUN = 32;

// True when texel columns x0 to x1 of row y, and of the row below when mix,
// all have alpha 0: pixels sampled from them only can be left undrawn.
GX_INLINE bool IsClearRun(const GXRasterizer::Span& s, int64_t y, int64_t x0, int64_t x1, bool mix)
{
    return s.texture->IsClear(int(y), int(x0), int(x1)) && (!mix || s.texture->IsClear(int(y + 1), int(x0), int(x1)));
}

// Spans along a row (v constant) inside the texture: the texel row and the
// one below are mixed once over the texels the span reaches, then each pixel
// mixes two neighbours; texel columns drawn one to one need no second step.
// Blended spans go by runs, and runs over clear texels are passed over.
template <bool MODULATE, Sink SINK>
void SampleRowSpan(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    const __m128i colour = ColourLanes(s), zero = _mm_setzero_si128();
    const int64_t y = s.v >> 16;
    const bool mix = Fraction(s.v) != 0;
    const uint32_t* row = s.texels + y * s.stride;
    const int run = SKIPS_CLEAR<SINK> ? RUN : count;
    if (s.du == 65536 && Fraction(s.u) == 0) {
        // Texel columns one to one: no horizontal mixing at all.
        const uint32_t* texels = row + (s.u >> 16);
        const __m128i weight = _mm_set1_epi16(short(Weight(s.v)));
        const auto four = [&](const uint32_t* top, const uint32_t* bottom) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
            __m128i lo = _mm_unpacklo_epi8(t, zero), hi = _mm_unpackhi_epi8(t, zero);
            if (mix) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
                lo = LerpLanes(lo, _mm_unpacklo_epi8(b, zero), weight);
                hi = LerpLanes(hi, _mm_unpackhi_epi8(b, zero), weight);
            }
            return _mm_packus_epi16(Modulated<MODULATE>(lo, colour), Modulated<MODULATE>(hi, colour));
        };
        for (int start = 0; start < count; start += run) {
            const int end = std::min(count, start + run);
            const int64_t x = (s.u >> 16) + start;
            if (SKIPS_CLEAR<SINK> && IsClearRun(s, y, x, x + (end - start) - 1, mix))
                continue;
            int i = start;
            for (; i + 3 < end; i += 4)
                Put<SINK>(out + i, four(texels + i, texels + s.stride + i));
            if (i < end) {
                uint32_t top[4] = {}, bottom[4] = {};
                for (int k = 0; k < 3; ++k) {
                    top[k] = i + k < end ? texels[i + k] : 0;
                    bottom[k] = i + k < end ? texels[s.stride + i + k] : 0;
                }
                PutSome<SINK>(out + i, four(top, bottom), end - i);
            }
        }
        return;
    }
    // Texels first to last + 1, with positions taken from the first.
    const int64_t last = s.u + s.du * (count - 1);
    const int64_t first = std::min(s.u, last) >> 16;
    const uint32_t* texels = mix ? s.rowTexels : row + first;
    for (int start = 0; start < count; start += run) {
        const int n = std::min(count - start, run);
        const int64_t from = s.u + s.du * start, to = from + s.du * (n - 1);
        const int64_t x0 = std::min(from, to) >> 16, x1 = (std::max(from, to) >> 16) + 1;
        if (SKIPS_CLEAR<SINK> && IsClearRun(s, y, x0, x1, mix))
            continue;
        if (mix)
            MixRows(row + x0, s.stride, Weight(s.v), s.rowTexels + (x0 - first), int(x1 - x0 + 1));
        if (g_hasAvx2) {
            LinearSpanAvx2<MODULATE, SINK>(texels, from - first * 65536, s.du, colour, out + start, n);
            continue;
        }
        ForEachFour<SINK>(s, from - first * 65536, 0, out + start, n, [&](__m128i u, __m128i) {
            const __m128i x = _mm_srai_epi32(u, 16);
            const int64_t x01 = _mm_cvtsi128_si64(x), x23 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x));
            __m128i w01, w23;
            QuadWeights(u, w01, w23);
            const __m128i a = LinearPair(texels + int32_t(x01), texels + (x01 >> 32), w01);
            const __m128i b = LinearPair(texels + int32_t(x23), texels + (x23 >> 32), w23);
            return _mm_packus_epi16(Modulated<MODULATE>(a, colour), Modulated<MODULATE>(b, colour));
        });
    }
}

// Textures up to this size have positions and texel offsets that fit 16-
// and 32-bit lanes.
constexpr int MAX_LANE_SIZE = 8192;

// True when a position and those count − 1 steps on all address texels
// -1 to size − 1, where wrapping has nothing to do.
GX_INLINE bool IsInside(int64_t position, int64_t step, int count, int size)
{
    const int64_t last = position + step * (count - 1);
    return std::min(position, last) >= -65536 && (std::max(position, last) >> 16) < size;
}

// out is the frame buffer row unless SINK is the span buffer.
template <bool MODULATE, int WRAP, Sink SINK>
void ShadeFlatTexture(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    // Texel -1 borders texel 0 alike in every wrap mode, so most spans need
    // no wrapping at all.
    const bool inside = IsInside(s.u, s.du, count, s.width) && IsInside(s.v, s.dv, count, s.height);
    if (inside && s.width <= MAX_LANE_SIZE && s.height <= MAX_LANE_SIZE) {
        if (s.dv == 0 && std::abs(s.du) <= 2 * 65536)
            SampleRowSpan<MODULATE, SINK>(s, out, count);
        else if (g_hasAvx2)
            SampleInsideSpanAvx2<MODULATE, SINK>(s, out, count);
        else
            SampleInsideSpan<MODULATE, SINK>(s, out, count);
        return;
    }
    uint32_t* const buffer = SINK == Sink::Buffer ? out : s.buffer;
    if (inside)
        SampleSpan<MODULATE, WRAP_INSIDE>(s, buffer, count);
    else
        SampleSpan<MODULATE, WRAP>(s, buffer, count);
    if constexpr (SINK != Sink::Buffer)
        PutSpan<SINK>(out, buffer, count);
}

// One flat colour put straight into the frame buffer, as sink says (not
// the buffer): a tint over a whole layer costs one blend a pixel.
template <Sink SINK>
void FlatColourSpan(const GXRasterizer::Span& s, uint32_t* out, int count)
{
    const __m128i pixels =
        _mm_set1_epi32(int(Pack(uint32_t(s.c[0]), uint32_t(s.c[1]), uint32_t(s.c[2]), uint32_t(s.c[3]))));
    int i = 0;
    for (; i + 3 < count; i += 4)
        Put<SINK>(out + i, pixels);
    if (i < count)
        PutSome<SINK>(out + i, pixels, count - i);
}

template <bool MODULATE, int WRAP>
GXRasterizer::ShadeFunction SelectSink(Sink sink)
{
    switch (sink) {
    case Sink::Store: return &ShadeFlatTexture<MODULATE, WRAP, Sink::Store>;
    case Sink::Over: return &ShadeFlatTexture<MODULATE, WRAP, Sink::Over>;
    case Sink::Add: return &ShadeFlatTexture<MODULATE, WRAP, Sink::Add>;
    case Sink::Buffer: break;
    }
    return &ShadeFlatTexture<MODULATE, WRAP, Sink::Buffer>;
}

template <bool MODULATE>
GXRasterizer::ShadeFunction SelectFlatTexture(int wrap, Sink sink)
{
    switch (wrap) {
    case WRAP_CLAMP: return SelectSink<MODULATE, WRAP_CLAMP>(sink);
    case WRAP_REPEAT_POW2: return SelectSink<MODULATE, WRAP_REPEAT_POW2>(sink);
    default: return SelectSink<MODULATE, WRAP_ANY>(sink);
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

// white: the flat colour is opaque white, which modulates nothing. Flat
// textures and flat colours blend as sink says themselves; other shaders
// leave it to the blend pass (sink becomes Buffer).
GXRasterizer::ShadeFunction SelectShader(GXShading mode, bool gouraud, bool white, int wrap, Sink& sink)
{
    if (mode == GXShading::Replace || (mode == GXShading::Modulate && !gouraud))
        return mode == GXShading::Replace || white ? SelectFlatTexture<false>(wrap, sink)
                                                   : SelectFlatTexture<true>(wrap, sink);
    if (mode == GXShading::Colour && !gouraud) {
        switch (sink) {
        case Sink::Store: return &FlatColourSpan<Sink::Store>;
        case Sink::Over: return &FlatColourSpan<Sink::Over>;
        case Sink::Add: return &FlatColourSpan<Sink::Add>;
        case Sink::Buffer: break;
        }
    }
    sink = Sink::Buffer;
    switch (mode) {
    case GXShading::Colour: return SelectGouraud<GXShading::Colour>(gouraud, WRAP_CLAMP);
    case GXShading::Modulate: return SelectWrap<GXShading::Modulate, true>(wrap);
    case GXShading::ModulateSeparateAlpha: return SelectGouraud<GXShading::ModulateSeparateAlpha>(gouraud, wrap);
    case GXShading::ModulateAddColour1: return SelectGouraud<GXShading::ModulateAddColour1>(gouraud, wrap);
    case GXShading::Replace: break;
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
GX_INLINE uint32_t BlendPixel(uint32_t s, uint32_t d)
{
    const uint32_t alpha = s >> 24;
    if constexpr (SF == GXBlendFactor::One && DF == GXBlendFactor::Zero) {
        return s | 0xFF000000u;
    } else {
        uint32_t result = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
            const uint32_t x = sc * Factor<SF, true>(sc, dc, alpha) + dc * Factor<DF, false>(sc, dc, alpha);
            result |= std::min(255u, (x + 127) / 255) << shift;
        }
        return result;
    }
}

template <GXBlendFactor SF, GXBlendFactor DF>
void BlendSpan(uint32_t* destination, const uint32_t* source, int count)
{
    constexpr Sink SINK = SinkOf(GXBlendMode::Blend, SF, DF);
    if constexpr (SINK == Sink::Buffer) {
        for (int i = 0; i < count; ++i)
            destination[i] = BlendPixel<SF, DF>(source[i], destination[i]);
    } else {
        PutSpan<SINK>(destination, source, count);
    }
}

void StoreSpan(uint32_t* destination, const uint32_t* source, int count)
{
    PutSpan<Sink::Store>(destination, source, count);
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

int64_t FloorDivide(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return q - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0);
}

int64_t CeilDivide(int64_t n, int64_t d)
{
    return -FloorDivide(-n, d);
}

// std::llround without the library call, which showed in profiles: half-way
// cases round away from zero. Truncating x plus the largest double below
// one half, with x's sign, gives that for every double: the sum never rounds
// past the next whole number, and at a tie it rounds up to it (0.5 plus
// that half is 1 - 2^-54, which rounds to 1).
GX_INLINE int64_t RoundToNearest(double x)
{
    if (!(std::fabs(x) < 0x1p62))
        return std::llround(x);
    return int64_t(x + std::copysign(0x1.fffffffffffffp-2, x));
}

// One side of a polygon walked down the rows: the first (or last) column on
// its inner side, stepped exactly by whole and remainder parts. Level sides
// bound rows, not columns, and are not walked.
class EdgeWalk
{
public:
    // The inner side holds a·column + k >= 0 in the current row, and k grows
    // by step each row; a is not 0. Left sides have a > 0.
    EdgeWalk() = default;
    EdgeWalk(int64_t a, int64_t k, int64_t step)
    {
        // The bound b with 0 <= error < divisor, where error = a·b + k on
        // the left and k - |a|·b on the right.
        m_divisor = a > 0 ? a : -a;
        m_column = a > 0 ? CeilDivide(-k, a) : FloorDivide(k, m_divisor);
        m_error = a > 0 ? a * m_column + k : k - m_divisor * m_column;
        const int64_t whole = FloorDivide(step, m_divisor);
        m_errorStep = step - whole * m_divisor;
        m_columnStep = a > 0 ? -whole : whole;
        m_carryStep = a > 0 ? -1 : 1;
    }

    // The bound in the current row: the first column inside on the left,
    // the last on the right.
    int64_t GetColumn() const { return m_column; }

    void NextRow()
    {
        // Without a branch: the carry is as often taken as not on slopes.
        m_error += m_errorStep;
        const int64_t carry = -int64_t(m_error >= m_divisor);
        m_error -= carry & m_divisor;
        m_column += m_columnStep + (carry & m_carryStep);
    }

private:
    int64_t m_divisor = 1, m_column = 0, m_error = 0, m_columnStep = 0, m_errorStep = 0, m_carryStep = 0;
};

// A polygon's rows walked down between its left and right sides.
struct RowWalk
{
    const EdgeWalk* lefts;
    int leftCount;
    const EdgeWalk* rights;
    int rightCount;
    int64_t firstRow, lastRow, minColumn, maxColumn;

    // Calls inside(row, left, right) for every row holding pixels between
    // the sides. LEFTS and RIGHTS: the numbers of sides when known here, so
    // that their walks stay in registers; 0 when not.
    template <int LEFTS, int RIGHTS, class Inside>
    GX_INLINE void Run(Inside inside) const
    {
        EdgeWalk l[LEFTS ? LEFTS : 4], r[RIGHTS ? RIGHTS : 4];
        const int nl = LEFTS ? LEFTS : leftCount, nr = RIGHTS ? RIGHTS : rightCount;
        std::copy_n(lefts, nl, l);
        std::copy_n(rights, nr, r);
        for (int64_t row = firstRow; row <= lastRow; ++row) {
            int64_t left = minColumn, right = maxColumn;
            for (int i = 0; i < nl; ++i) {
                left = std::max(left, l[i].GetColumn());
                l[i].NextRow();
            }
            for (int i = 0; i < nr; ++i) {
                right = std::min(right, r[i].GetColumn());
                r[i].NextRow();
            }
            if (left <= right)
                inside(row, left, right);
        }
    }
};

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
    return RoundToNearest(v * 16.0);
}

// A linear function of the pixel position: value at the reference corner and
// its two gradients.
struct Plane
{
    double value = 0.0, dx = 0.0, dy = 0.0;
    double At(double x, double y, double x0, double y0) const { return value + dx * (x - x0) + dy * (y - y0); }
};

// Two planes evaluated together, lane by lane as Plane::At, then in
// 1/65536 and rounded as RoundToNearest: the texture positions of a row.
class PlanePair
{
public:
    PlanePair(const Plane& a, const Plane& b)
        : m_value(_mm_setr_pd(a.value, b.value)), m_dx(_mm_setr_pd(a.dx, b.dx)), m_dy(_mm_setr_pd(a.dy, b.dy))
    {
    }

    GX_INLINE void AtFixed(double x, double y, double x0, double y0, int64_t& a, int64_t& b) const
    {
        const __m128d at = _mm_add_pd(_mm_add_pd(m_value, _mm_mul_pd(m_dx, _mm_set1_pd(x - x0))),
                                      _mm_mul_pd(m_dy, _mm_set1_pd(y - y0)));
        const __m128d fixed = _mm_mul_pd(at, _mm_set1_pd(65536.0));
        const __m128d sign = _mm_set1_pd(-0.0);
        if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, fixed), _mm_set1_pd(0x1p62))) != 3) {
            a = RoundToNearest(_mm_cvtsd_f64(fixed));
            b = RoundToNearest(_mm_cvtsd_f64(_mm_unpackhi_pd(fixed, fixed)));
            return;
        }
        const __m128d biased =
            _mm_add_pd(fixed, _mm_or_pd(_mm_and_pd(fixed, sign), _mm_set1_pd(0x1.fffffffffffffp-2)));
        a = _mm_cvttsd_si64(biased);
        b = _mm_cvttsd_si64(_mm_unpackhi_pd(biased, biased));
    }

private:
    __m128d m_value, m_dx, m_dy;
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
    m_rows.resize(size_t(std::max(height, 1)));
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
    if (colourTexture)
        colourTexture->Prepare();
    if (alphaTexture)
        alphaTexture->Prepare();
    m_colourTexture = colourTexture;
    m_alphaTexture = alphaTexture;
    m_alphaPlane = alphaTexture ? alphaTexture->GetChannelOrigin(alphaChannel) : nullptr;
    if (colourTexture && m_rowTexels.size() < size_t(colourTexture->GetStride()))
        m_rowTexels.resize(size_t(colourTexture->GetStride()));
    QUIL_ASSERT(shading == GXShading::Colour || colourTexture, "GXRasterizer", "Textured drawing without a texture");
    QUIL_ASSERT(shading != GXShading::ModulateSeparateAlpha || alphaTexture, "GXRasterizer",
                "Separate alpha drawing without an alpha texture");
}

void GXRasterizer::SetBlend(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp logicOp,
                            bool colourUpdate)
{
    m_sink = uint8_t(colourUpdate ? SinkOf(mode, source, destination) : Sink::Buffer);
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
    int64_t a[4], k[4], step[4];
    int64_t minY = y[0], maxY = y[0];
    for (int i = 0; i < count; ++i) {
        const int from = area > 0 ? i : count - 1 - i;
        const int to = area > 0 ? (i + 1) % count : (2 * count - 2 - i) % count;
        const int64_t dx = x[to] - x[from], dy = y[to] - y[from];
        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
        a[i] = -16 * dy;
        k[i] = dx * (8 - y[from]) - dy * (8 - x[from]) - (topOrLeft ? 0 : 1);
        step[i] = 16 * dx;
        minY = std::min(minY, y[i]);
        maxY = std::max(maxY, y[i]);
    }
    int64_t firstRow = std::max<int64_t>(m_scissorTop, CeilDivide(minY - 8, 16));
    int64_t lastRow = std::min<int64_t>(m_scissorBottom - 1, FloorDivide(maxY - 8, 16));
    // A level side (a = 0) holds k + step·row >= 0 in whole rows: it narrows
    // the rows instead of being tested on each.
    for (int i = 0; i < count; ++i) {
        if (a[i] != 0)
            continue;
        if (step[i] > 0)
            firstRow = std::max(firstRow, CeilDivide(-k[i], step[i]));
        else if (step[i] < 0)
            lastRow = std::min(lastRow, FloorDivide(k[i], -step[i]));
        else if (k[i] < 0)
            return;
    }
    if (firstRow > lastRow)
        return;
    EdgeWalk lefts[4], rights[4];
    int leftCount = 0, rightCount = 0;
    for (int i = 0; i < count; ++i) {
        if (a[i] != 0)
            (a[i] > 0 ? lefts[leftCount++] : rights[rightCount++]) = EdgeWalk(a[i], k[i] + step[i] * firstRow, step[i]);
    }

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
        span.texture = m_colourTexture;
        span.texels = m_colourTexture->GetOrigin();
        span.rowTexels = m_rowTexels.data();
        span.buffer = m_spanPixels.data();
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
    const bool white = !gouraud && v0.colour0 == 0xFFFFFFFFu;
    Sink sink = Sink(m_sink);
    const ShadeFunction shade = SelectShader(m_shading, gouraud, white, wrap, sink);
    const bool flatTexture = m_shading == GXShading::Replace || (m_shading == GXShading::Modulate && !gouraud);
    int64_t pixelCount = 0;

    // Every row's start first, then the spans: the rows' arithmetic is
    // independent and overlaps, where row by row it would wait on each.
    int rows = 0;
    const PlanePair texturePair(u, v);
    const auto rowStart = [&](int64_t row, int64_t left, int64_t right) __attribute__((always_inline)) {
        RowStart& start = m_rows[size_t(rows++)];
        start.row = row;
        start.left = left;
        start.length = int32_t(right - left + 1);
        pixelCount += start.length;
        const double px = double(left) + 0.5, py = double(row) + 0.5;
        const auto fixed = [&](const Plane& p) { return RoundToNearest(p.At(px, py, builder.x0, builder.y0) * 65536.0); };
        if (textured) {
            // Texel centres lie half a texel inside their squares.
            texturePair.AtFixed(px, py, builder.x0, builder.y0, start.u, start.v);
            start.u -= 32768;
            start.v -= 32768;
        }
        if (separateAlpha) {
            start.au = fixed(au) - 32768;
            start.av = fixed(av) - 32768;
        }
        if (gouraud) {
            for (int j = 0; j < 4; ++j)
                start.c[j] = int32_t(fixed(colourPlanes[j]));
            for (int j = 0; j < 3 && addColour1; ++j)
                start.k[j] = int32_t(fixed(colour1Planes[j]));
        }
    };
    const RowWalk walk{lefts, leftCount, rights, rightCount, firstRow, lastRow, m_scissorLeft, m_scissorRight - 1};
    // Sprites (two sides a side, or one and two level) and triangles.
    switch (leftCount * 4 + rightCount) {
    case 1 * 4 + 1: walk.Run<1, 1>(rowStart); break;
    case 2 * 4 + 2: walk.Run<2, 2>(rowStart); break;
    case 1 * 4 + 2: walk.Run<1, 2>(rowStart); break;
    case 2 * 4 + 1: walk.Run<2, 1>(rowStart); break;
    default: walk.Run<0, 0>(rowStart); break;
    }

    if (flatTexture && span.dv == 0 && pixelCount >= MIN_SHADED_QUAD_PIXELS) {
        Sink buffer = Sink::Buffer;
        if (DrawShadedQuad(span, rows, SelectShader(m_shading, false, white, wrap, buffer), uint8_t(sink)))
            return;
    }
    for (int i = 0; i < rows; ++i) {
        const RowStart& start = m_rows[size_t(i)];
        span.u = start.u;
        span.v = start.v;
        span.au = start.au;
        span.av = start.av;
        if (gouraud) {
            std::copy_n(start.c, 4, span.c);
            std::copy_n(start.k, 3, span.k);
        }
        uint32_t* const pixels = m_target + start.row * m_stride + start.left;
        if (sink != Sink::Buffer) {
            shade(span, pixels, start.length);
        } else {
            shade(span, m_spanPixels.data(), start.length);
            m_blend(pixels, m_spanPixels.data(), start.length);
        }
    }
}

bool GXRasterizer::DrawShadedQuad(const Span& span, int rows, ShadeFunction bufferShade, uint8_t sinkValue)
{
    const auto sameRows = [&](const ShadedQuad& quad) {
        if (quad.rows.size() != size_t(rows))
            return false;
        for (int i = 0; i < rows; ++i) {
            const RowStart& a = quad.rows[size_t(i)];
            const RowStart& b = m_rows[size_t(i)];
            if (a.row != b.row || a.left != b.left || a.length != b.length || a.u != b.u || a.v != b.v)
                return false;
        }
        return true;
    };
    const uint32_t colour = Pack(uint32_t(span.c[0]), uint32_t(span.c[1]), uint32_t(span.c[2]), uint32_t(span.c[3]));
    const uint64_t serial = span.texture->GetSerial();
    ShadedQuad* quad = nullptr;
    for (ShadedQuad& candidate : m_shadedQuads) {
        if (candidate.textureSerial == serial && candidate.shading == m_shading && candidate.colour == colour &&
            candidate.du == span.du && sameRows(candidate)) {
            quad = &candidate;
            break;
        }
    }
    if (!quad) {
        quad = &*std::min_element(std::begin(m_shadedQuads), std::end(m_shadedQuads),
                                  [](const ShadedQuad& a, const ShadedQuad& b) { return a.lastUse < b.lastUse; });
        quad->textureSerial = serial;
        quad->shading = m_shading;
        quad->colour = colour;
        quad->du = span.du;
        quad->rows.assign(m_rows.begin(), m_rows.begin() + rows);
        size_t total = 0;
        for (const RowStart& start : quad->rows)
            total += size_t(start.length);
        try {
            quad->pixels.resize(total);
        } catch (const std::bad_alloc&) {
            // Only a saving: with memory short the quad is shaded row by
            // row, as any other, and its place kept empty.
            *quad = ShadedQuad();
            return false;
        }
        Span shaded = span;
        uint32_t* out = quad->pixels.data();
        quad->runs.clear();
        quad->rowRuns.clear();
        for (const RowStart& start : quad->rows) {
            shaded.u = start.u;
            shaded.v = start.v;
            bufferShade(shaded, out, start.length);
            const size_t before = quad->runs.size();
            for (int i = 0; i < start.length; i += RUN) {
                const int n = std::min(RUN, start.length - i);
                const uint32_t alpha = out[i] >> 24;
                const bool alike = (alpha == 0 || alpha == 255) &&
                                   std::all_of(out + i, out + i + n, [alpha](uint32_t p) { return p >> 24 == alpha; });
                const uint8_t kind = alike ? uint8_t(alpha) : uint8_t(1);
                if (quad->runs.size() > before && quad->runs.back().alpha == kind)
                    quad->runs.back().length += uint32_t(n);
                else
                    quad->runs.push_back({uint32_t(n), kind});
            }
            quad->rowRuns.push_back(uint32_t(quad->runs.size() - before));
            out += start.length;
        }
    }
    quad->lastUse = ++m_shadedQuadUses;
    const Sink sink = Sink(sinkValue);
    const uint32_t* source = quad->pixels.data();
    const ShadedQuad::Run* run = quad->runs.data();
    for (size_t row = 0; row < quad->rows.size(); ++row) {
        const RowStart& start = quad->rows[row];
        uint32_t* pixels = m_target + start.row * m_stride + start.left;
        if (sink == Sink::Buffer) {
            m_blend(pixels, source, start.length);
            source += start.length;
            run += quad->rowRuns[row];
            continue;
        }
        for (const ShadedQuad::Run* end = run + quad->rowRuns[row]; run != end; ++run) {
            const int n = int(run->length);
            if (sink != Sink::Store && run->alpha == 0) {
                // Blended, clear pixels leave the destination as it is.
            } else if (sink != Sink::Add && run->alpha == 255) {
                // Opaque pixels are stored and blended over as they are.
                std::copy_n(source, n, pixels);
            } else {
                PutShaded(sink, pixels, source, n);
            }
            source += n;
            pixels += n;
        }
    }
    return true;
}
