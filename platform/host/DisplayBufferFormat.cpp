#include "platform/host/DisplayBufferFormat.h"

#include "platform/host/HostProcessor.h"

#include <algorithm>
#include <immintrin.h>

namespace
{
// Fixed-point weights (x 2^16) of the full-range BT.601 conversion, so every
// machine turns the same picture into the same bytes.
constexpr int FIXED_ONE = 1 << 16;
constexpr int HALF = 1 << 15;

uint8_t ClampToByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

int Luma(int r, int g, int b)
{
    return (19595 * r + 38470 * g + 7471 * b + HALF) >> 16;
}

// Chroma is taken from the pair's mean colour: the sums are halved by the
// extra bit of the shift. Luma never leaves 0 to 255, as its weights sum to one.
inline void PackPair(int r0, int g0, int b0, int r1, int g1, int b1, uint8_t* out)
{
    const int r = r0 + r1;
    const int g = g0 + g1;
    const int b = b0 + b1;
    const int u = (-11059 * r - 21709 * g + 32768 * b + (128 << 17) + FIXED_ONE) >> 17;
    const int v = (32768 * r - 27439 * g - 5329 * b + (128 << 17) + FIXED_ONE) >> 17;
    out[0] = static_cast<uint8_t>(Luma(r0, g0, b0));
    out[1] = ClampToByte(u);
    out[2] = static_cast<uint8_t>(Luma(r1, g1, b1));
    out[3] = ClampToByte(v);
}

// The channels of four pixels in 32-bit lanes: red and blue as the words
// of even, green as the low word of odd.
struct Channels
{
    __m128i even, odd;
};

Channels Split(const uint32_t* pixels)
{
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    return {_mm_and_si128(p, _mm_set1_epi32(0x00FF00FF)), _mm_and_si128(_mm_srli_epi16(p, 8), _mm_set1_epi32(0xFFFF))};
}

// Luma of each lane with the fixed-point sums of Luma. A weight past 32767
// is split so that it fits pmaddwd: 38470·g is g·65536 - 27066·g.
__m128i LumaLanes(const Channels& c)
{
    return _mm_srli_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(c.even, _mm_set1_epi32(19595 | (7471 << 16))),
                                    _mm_madd_epi16(c.odd, _mm_set1_epi32(-27066 & 0xFFFF))),
                      _mm_add_epi32(_mm_slli_epi32(c.odd, 16), _mm_set1_epi32(HALF))),
        16);
}

// Lanes 0 and 2 of a, then of b, plus lanes 1 and 3: the sums of the pairs.
__m128i PairSums(__m128i a, __m128i b)
{
    const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Four pixel pairs at a time in 32-bit lanes, with the same fixed-point sums
// as PackPair; 32768·c is c shifted by 15.
void PackEightPixels(const uint32_t* pixels, uint8_t* out)
{
    const Channels first = Split(pixels), second = Split(pixels + 4);
    // Y0 and Y1 of each pair as the words of its lane.
    const __m128i luma = _mm_packs_epi32(LumaLanes(first), LumaLanes(second));
    const __m128i evenSum = PairSums(first.even, second.even), oddSum = PairSums(first.odd, second.odd);
    const __m128i bias = _mm_set1_epi32((128 << 17) + FIXED_ONE);
    const __m128i u = _mm_srai_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(evenSum, _mm_set1_epi32(-11059 & 0xFFFF)),
                                    _mm_madd_epi16(oddSum, _mm_set1_epi32(-21709 & 0xFFFF))),
                      _mm_add_epi32(_mm_slli_epi32(_mm_srli_epi32(evenSum, 16), 15), bias)),
        17);
    const __m128i v = _mm_srai_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(evenSum, _mm_set1_epi32(int(uint32_t(-5329) << 16))),
                                    _mm_madd_epi16(oddSum, _mm_set1_epi32(-27439 & 0xFFFF))),
                      _mm_add_epi32(_mm_srli_epi32(_mm_slli_epi32(evenSum, 16), 1), bias)),
        17);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(255);
    const __m128i chroma = _mm_or_si128(_mm_slli_epi32(_mm_min_epi16(_mm_max_epi16(u, zero), top), 8),
                                        _mm_slli_epi32(_mm_min_epi16(_mm_max_epi16(v, zero), top), 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(luma, chroma));
}

// The same sums for sixteen pixels, on processors with 256-bit integer
// vectors, arranged for fewer steps. Each pixel's channels are shuffled
// into words (red, green) and (blue, green): one multiply-add of each
// gives luma, green's weight halved into both words (38470 = 2·19235);
// the pairs' sums of the same words give chroma with one multiply-add
// each, and the 32768 of the remaining channel as a shift. Chroma of two
// pixels never falls below 1 (the weights of each sum to zero, and the
// bias is 128.5 · 2^17), so only 256 needs clamping. The steps stay
// within 128-bit lanes, which hold pairs 0, 1, 4, 5 and 2, 3, 6, 7; one
// permutation puts them in order.
#define AVX2_TARGET __attribute__((target("avx2")))

AVX2_TARGET inline __m256i PairSums256(__m256i a, __m256i b)
{
    const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
    return _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                            _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Words (a weight · the first + the second) of each 32-bit lane.
AVX2_TARGET inline __m256i Weigh(__m256i words, int first, int second)
{
    return _mm256_madd_epi16(words, _mm256_set1_epi32(int((uint32_t(first) & 0xFFFF) | (uint32_t(second) << 16))));
}

AVX2_TARGET inline __m256i LumaLanes256(__m256i redGreen, __m256i blueGreen)
{
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(Weigh(redGreen, 19595, 19235),
                                                               Weigh(blueGreen, 7471, 19235)),
                                              _mm256_set1_epi32(HALF)),
                             16);
}

// Packs the row's first whole groups of sixteen pixels; returns how many pixels it packed.
AVX2_TARGET unsigned int PackSixteensAvx2(const uint32_t* pixels, unsigned int width, uint8_t* out)
{
    const __m256i redGreen = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1,
                                              -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
    const __m256i blueGreen = _mm256_setr_epi8(2, -1, 1, -1, 6, -1, 5, -1, 10, -1, 9, -1, 14, -1, 13, -1, 2, -1,
                                               1, -1, 6, -1, 5, -1, 10, -1, 9, -1, 14, -1, 13, -1);
    const __m256i bias = _mm256_set1_epi32((128 << 17) + FIXED_ONE);
    const __m256i top = _mm256_set1_epi32(255);
    unsigned int x = 0;
    for (; x + 16 <= width; x += 16) {
        // Pixels 0-3 and 4-7 in the lanes of a, 8-11 and 12-15 in those of b.
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x + 8));
        const __m256i aRedGreen = _mm256_shuffle_epi8(a, redGreen), aBlueGreen = _mm256_shuffle_epi8(a, blueGreen);
        const __m256i bRedGreen = _mm256_shuffle_epi8(b, redGreen), bBlueGreen = _mm256_shuffle_epi8(b, blueGreen);
        // Y0 and Y1 of each pair as the words of its lane.
        const __m256i lumas =
            _mm256_packs_epi32(LumaLanes256(aRedGreen, aBlueGreen), LumaLanes256(bRedGreen, bBlueGreen));
        const __m256i redGreenSum = PairSums256(aRedGreen, bRedGreen);
        const __m256i blueGreenSum = PairSums256(aBlueGreen, bBlueGreen);
        const __m256i u = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(Weigh(redGreenSum, -11059, -21709), bias),
                             _mm256_srli_epi32(_mm256_slli_epi32(blueGreenSum, 16), 1)),
            17);
        const __m256i v = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(Weigh(blueGreenSum, -5329, -27439), bias),
                             _mm256_srli_epi32(_mm256_slli_epi32(redGreenSum, 16), 1)),
            17);
        const __m256i chroma = _mm256_or_si256(_mm256_slli_epi32(_mm256_min_epi32(u, top), 8),
                                               _mm256_slli_epi32(_mm256_min_epi32(v, top), 24));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_or_si256(lumas, chroma), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * DisplayBufferFormat::BYTES_PER_PIXEL), packed);
    }
    return x;
}

} // namespace

void DisplayBufferFormat::PackPixelPair(const Rgba& left, const Rgba& right, uint8_t* out)
{
    PackPair(left.r, left.g, left.b, right.r, right.g, right.b, out);
}

void DisplayBufferFormat::PackRow(const uint32_t* pixels, unsigned int width, uint8_t* out)
{
    unsigned int x = g_hasAvx2 ? PackSixteensAvx2(pixels, width, out) : 0;
    for (; x + 8 <= width; x += 8)
        PackEightPixels(pixels + x, out + x * BYTES_PER_PIXEL);
    for (; x < width; x += 2) {
        const uint32_t left = pixels[x], right = pixels[x + 1 < width ? x + 1 : x];
        PackPair(int(left & 255), int((left >> 8) & 255), int((left >> 16) & 255), int(right & 255),
                 int((right >> 8) & 255), int((right >> 16) & 255), out + x * BYTES_PER_PIXEL);
    }
}

void DisplayBufferFormat::UnpackRowToRgb(const uint8_t* row, unsigned int width, uint8_t* rgbOut)
{
    for (unsigned int x = 0; x < width; ++x) {
        const uint8_t* pair = row + (x / 2) * 4;
        const int y = pair[(x % 2) * 2] * FIXED_ONE + HALF;
        const int u = pair[1] - 128;
        const int v = pair[3] - 128;
        rgbOut[3 * x + 0] = ClampToByte((y + 91881 * v) >> 16);
        rgbOut[3 * x + 1] = ClampToByte((y - 22554 * u - 46802 * v) >> 16);
        rgbOut[3 * x + 2] = ClampToByte((y + 116130 * u) >> 16);
    }
}

void DisplayBufferFormat::FillBlack(uint8_t* buffer, size_t byteCount)
{
    static const uint8_t BLACK_PAIR[4] = {0, 128, 0, 128};
    for (size_t i = 0; i < byteCount; ++i)
        buffer[i] = BLACK_PAIR[i % 4];
}
