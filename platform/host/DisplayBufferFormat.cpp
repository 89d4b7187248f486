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
// vectors: every step works within 128-bit lanes, so the low lane packs
// pixels 0 to 7 and the high lane pixels 8 to 15 exactly as above.
#define AVX2_TARGET __attribute__((target("avx2")))

AVX2_TARGET inline __m256i LumaLanes256(__m256i even, __m256i odd)
{
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(even, _mm256_set1_epi32(19595 | (7471 << 16))),
                                          _mm256_madd_epi16(odd, _mm256_set1_epi32(-27066 & 0xFFFF))),
                         _mm256_add_epi32(_mm256_slli_epi32(odd, 16), _mm256_set1_epi32(HALF))),
        16);
}

AVX2_TARGET inline __m256i PairSums256(__m256i a, __m256i b)
{
    const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
    return _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                            _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Packs the row's first whole groups of sixteen pixels; returns how many pixels it packed.
AVX2_TARGET unsigned int PackSixteensAvx2(const uint32_t* pixels, unsigned int width, uint8_t* out)
{
    const __m256i redBlue = _mm256_set1_epi32(0x00FF00FF), low = _mm256_set1_epi32(0xFFFF);
    const __m256i bias = _mm256_set1_epi32((128 << 17) + FIXED_ONE);
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(255);
    unsigned int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x + 8));
        // Pixels 0-3 and 8-11, then 4-7 and 12-15.
        const __m256i first = _mm256_permute2x128_si256(a, b, 0x20), second = _mm256_permute2x128_si256(a, b, 0x31);
        const __m256i firstEven = _mm256_and_si256(first, redBlue), secondEven = _mm256_and_si256(second, redBlue);
        const __m256i firstOdd = _mm256_and_si256(_mm256_srli_epi16(first, 8), low);
        const __m256i secondOdd = _mm256_and_si256(_mm256_srli_epi16(second, 8), low);
        const __m256i luma =
            _mm256_packs_epi32(LumaLanes256(firstEven, firstOdd), LumaLanes256(secondEven, secondOdd));
        const __m256i evenSum = PairSums256(firstEven, secondEven), oddSum = PairSums256(firstOdd, secondOdd);
        const __m256i u = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(evenSum, _mm256_set1_epi32(-11059 & 0xFFFF)),
                                              _mm256_madd_epi16(oddSum, _mm256_set1_epi32(-21709 & 0xFFFF))),
                             _mm256_add_epi32(_mm256_slli_epi32(_mm256_srli_epi32(evenSum, 16), 15), bias)),
            17);
        const __m256i v = _mm256_srai_epi32(
            _mm256_add_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(evenSum, _mm256_set1_epi32(int(uint32_t(-5329) << 16))),
                                 _mm256_madd_epi16(oddSum, _mm256_set1_epi32(-27439 & 0xFFFF))),
                _mm256_add_epi32(_mm256_srli_epi32(_mm256_slli_epi32(evenSum, 16), 1), bias)),
            17);
        const __m256i chroma =
            _mm256_or_si256(_mm256_slli_epi32(_mm256_min_epi16(_mm256_max_epi16(u, zero), top), 8),
                            _mm256_slli_epi32(_mm256_min_epi16(_mm256_max_epi16(v, zero), top), 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * DisplayBufferFormat::BYTES_PER_PIXEL), _mm256_or_si256(luma, chroma));
    }
    return x;
}

const bool s_hasAvx2 = HostProcessor::HasAvx2();
} // namespace

void DisplayBufferFormat::PackPixelPair(const Rgba& left, const Rgba& right, uint8_t* out)
{
    PackPair(left.r, left.g, left.b, right.r, right.g, right.b, out);
}

void DisplayBufferFormat::PackRow(const uint32_t* pixels, unsigned int width, uint8_t* out)
{
    unsigned int x = s_hasAvx2 ? PackSixteensAvx2(pixels, width, out) : 0;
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
