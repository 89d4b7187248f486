/*
 * Converts one level between RGBA rows and the console's block layout, both ways. Decoding picks a
 * loop by format, which walks the blocks in stored order and drops texels past the picture's edge;
 * encoding walks the same order and fills those places by repeating the edge. Most formats go
 * texel by texel, but CMPR encoding is a search: several starting pairs of end colours are
 * refined, and each candidate is scored against the same CMPRPalette that decoding uses. The pair
 * with the least error is written with its indices.
 */
#include "platform/host/TPLTexelCodec.h"

#include "core/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
using Texel = std::array<uint8_t, 4>;

// These widen a channel to 8 bits by repeating its high bits below, so zero stays 0 and the
// maximum becomes 255: 3-bit 5 (101) becomes 10110110, or 182.
uint8_t Expand3(unsigned v) { return uint8_t(v << 5 | v << 2 | v >> 1); }
uint8_t Expand4(unsigned v) { return uint8_t(v << 4 | v); }
uint8_t Expand5(unsigned v) { return uint8_t(v << 3 | v >> 2); }
uint8_t Expand6(unsigned v) { return uint8_t(v << 2 | v >> 4); }

// Scales 0..255 to 0..maximum, rounding to the nearest step: 128 with maximum 31 gives (3968 +
// 127) / 255 = 16.
unsigned Quantise(unsigned value, unsigned maximum) { return (value * maximum + 127) / 255; }

// The weights add up to 256, so the shift by 8 divides by their sum and white stays 255. Alpha
// plays no part.
uint8_t Luminance(const Texel& t) { return uint8_t((t[0] * 77u + t[1] * 150u + t[2] * 29u + 128) >> 8); }

Texel DecodeRGB565(uint16_t v) { return {Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255}; }

uint16_t EncodeRGB565(const Texel& t)
{
    return uint16_t(Quantise(t[0], 31) << 11 | Quantise(t[1], 63) << 5 | Quantise(t[2], 31));
}

Texel DecodeRGB5A3(uint16_t v)
{
    // The top bit chooses the layout: set means opaque with 5 bits per colour, clear means 3 bits
    // of alpha and 4 bits per colour.
    if (v & 0x8000)
        return {Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 255};
    return {Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand3((v >> 12) & 7)};
}

uint16_t EncodeRGB5A3(const Texel& t)
{
    // Only full alpha takes the layout with finer colour, as that one has no room for alpha. Alpha
    // 254 goes to the other, where it rounds to 7 and reads back as 255.
    if (t[3] == 255)
        return uint16_t(0x8000 | Quantise(t[0], 31) << 10 | Quantise(t[1], 31) << 5 | Quantise(t[2], 31));
    return uint16_t(Quantise(t[3], 7) << 12 | Quantise(t[0], 15) << 8 | Quantise(t[1], 15) << 4 |
                    Quantise(t[2], 15));
}

// The four colours of a compressed 4x4 block, as the console's hardware
// makes them. With c0 > c1 the two between lie 3/8 and 5/8 of the way, the
// nearer end weighing 5; otherwise the third is the average and the fourth
// is transparent with the average's colour, so that filtering towards a
// transparent texel never pulls in black.
std::array<Texel, 4> CMPRPalette(uint16_t c0, uint16_t c1)
{
    std::array<Texel, 4> palette{DecodeRGB565(c0), DecodeRGB565(c1), Texel{}, Texel{}};
    for (int c = 0; c < 3; ++c) {
        const unsigned a = palette[0][c];
        const unsigned b = palette[1][c];
        // The comparison is on the packed 16-bit values, not on brightness. With ends 255 and 0 in
        // a channel, the entries between are 1275 >> 3 = 159 and 765 >> 3 = 95.
        if (c0 > c1) {
            palette[2][c] = uint8_t((5 * a + 3 * b) >> 3);
            palette[3][c] = uint8_t((3 * a + 5 * b) >> 3);
        } else {
            palette[2][c] = palette[3][c] = uint8_t((a + b) >> 1);
        }
    }
    palette[2][3] = 255;
    palette[3][3] = c0 > c1 ? 255 : 0;
    return palette;
}

// Texel i of a block, counted row by row. The format is known to the
// compiler, so each texel is a few loads.
template <TPLFormat FORMAT>
Texel DecodeTexel(const uint8_t* block, unsigned i)
{
    if constexpr (FORMAT == TPL_FORMAT_I4) {
        // Two texels share a byte, the left one in the high half. The intensity formats without
        // alpha repeat the intensity in the alpha channel.
        const uint8_t v = Expand4(i % 2 ? block[i / 2] & 15 : block[i / 2] >> 4);
        return {v, v, v, v};
    } else if constexpr (FORMAT == TPL_FORMAT_I8) {
        return {block[i], block[i], block[i], block[i]};
    } else if constexpr (FORMAT == TPL_FORMAT_IA4) {
        const uint8_t v = Expand4(block[i] & 15);
        return {v, v, v, Expand4(block[i] >> 4)};
    } else if constexpr (FORMAT == TPL_FORMAT_IA8) {
        return {block[2 * i + 1], block[2 * i + 1], block[2 * i + 1], block[2 * i]};
    } else if constexpr (FORMAT == TPL_FORMAT_RGB565) {
        return DecodeRGB565(ByteOrder::ReadBig16(block + 2 * i));
    } else if constexpr (FORMAT == TPL_FORMAT_RGB5A3) {
        return DecodeRGB5A3(ByteOrder::ReadBig16(block + 2 * i));
    } else {
        static_assert(FORMAT == TPL_FORMAT_RGBA8, "compressed blocks decode a sub-block at a time");
        // A block is 64 bytes in two halves: sixteen alpha and red pairs, then sixteen green and
        // blue pairs. Texel 3 takes bytes 6 and 7, then 38 and 39.
        return {block[2 * i + 1], block[32 + 2 * i], block[32 + 2 * i + 1], block[2 * i]};
    }
}

// Writes a level's blocks into rows that lie rowBytes apart. The source holds whole blocks, so the
// block pointer moves on by a full block even where part of it is clipped.
template <TPLFormat FORMAT>
void DecodeBlocks(const TPLFormatInfo& info, const uint8_t* block, uint32_t width, uint32_t height, uint8_t* rgba,
                  size_t rowBytes)
{
    const size_t blockBytes = size_t(info.blockWidth) * info.blockHeight * info.bitsPerTexel / 8;
    for (size_t by = 0; by < height; by += info.blockHeight)
        for (size_t bx = 0; bx < width; bx += info.blockWidth, block += blockBytes) {
            // Blocks at the right and bottom edges may hang over the picture: at width 10 with
            // 4-wide blocks, the third block gives only 2 columns.
            const size_t rows = std::min<size_t>(info.blockHeight, height - by);
            const size_t columns = std::min<size_t>(info.blockWidth, width - bx);
            for (unsigned y = 0; y < rows; ++y) {
                uint8_t* row = rgba + (by + y) * rowBytes + bx * 4;
                for (unsigned x = 0; x < columns; ++x)
                    std::memcpy(row + x * 4, DecodeTexel<FORMAT>(block, y * info.blockWidth + x).data(), 4);
            }
        }
}

// A sub-block's palette serves all sixteen of its texels.
void DecodeCMPRBlocks(const uint8_t* block, uint32_t width, uint32_t height, uint8_t* rgba, size_t rowBytes)
{
    for (size_t by = 0; by < height; by += 8)
        for (size_t bx = 0; bx < width; bx += 8, block += 32)
            for (unsigned sub = 0; sub < 4; ++sub) {
                // The 8x8 block is four 8-byte sub-blocks: top left, top right, bottom left,
                // bottom right. Each has two end colours, then one byte of indices per row.
                const uint8_t* bytes = block + 8 * sub;
                const std::array<Texel, 4> palette =
                    CMPRPalette(ByteOrder::ReadBig16(bytes), ByteOrder::ReadBig16(bytes + 2));
                const size_t left = bx + (sub % 2) * 4;
                const size_t top = by + (sub / 2) * 4;
                // The bounds in both loops clip the padding, and a sub-block wholly outside the
                // picture writes nothing. In each index byte the leftmost texel has the top two
                // bits.
                for (unsigned y = 0; y < 4 && top + y < height; ++y) {
                    uint8_t* row = rgba + (top + y) * rowBytes;
                    for (unsigned x = 0; x < 4 && left + x < width; ++x)
                        std::memcpy(row + (left + x) * 4, palette[(bytes[4 + y] >> (6 - 2 * x)) & 3].data(), 4);
                }
            }
}

// Writes one texel at its place in the block, mirroring DecodeTexel. CMPR does nothing here
// because Encode compresses its sub-blocks whole.
void EncodeTexel(const TPLFormatInfo& info, uint8_t* block, unsigned x, unsigned y, const Texel& t)
{
    const unsigned i = y * info.blockWidth + x;
    switch (info.format) {
    case TPL_FORMAT_I4:
        // Each byte is built from two calls by OR, so the block must be zero beforehand; Encode
        // allocates it so.
        block[i / 2] |= uint8_t(i % 2 ? Quantise(Luminance(t), 15) : Quantise(Luminance(t), 15) << 4);
        break;
    case TPL_FORMAT_I8: block[i] = Luminance(t); break;
    case TPL_FORMAT_IA4: block[i] = uint8_t(Quantise(t[3], 15) << 4 | Quantise(Luminance(t), 15)); break;
    case TPL_FORMAT_IA8:
        block[2 * i] = t[3];
        block[2 * i + 1] = Luminance(t);
        break;
    case TPL_FORMAT_RGB565: ByteOrder::WriteBig16(block + 2 * i, EncodeRGB565(t)); break;
    case TPL_FORMAT_RGB5A3: ByteOrder::WriteBig16(block + 2 * i, EncodeRGB5A3(t)); break;
    case TPL_FORMAT_RGBA8:
        block[2 * i] = t[3];
        block[2 * i + 1] = t[0];
        block[32 + 2 * i] = t[1];
        block[32 + 2 * i + 1] = t[2];
        break;
    case TPL_FORMAT_CMPR: break;
    }
}

// Colour only; alpha is left out. Channels are promoted to int, so a negative difference squares
// correctly, and sixteen of the largest distances still fit easily in an unsigned.
unsigned DistanceSquared(const Texel& a, const Texel& b)
{
    unsigned sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += unsigned((a[c] - b[c]) * (a[c] - b[c]));
    return sum;
}

// CMPR alpha is all or nothing, so 128 is the cut: 127 becomes transparent and 128 opaque.
bool IsTransparent(const Texel& t) { return t[3] < 128; }

// End colours as 5, 6 and 5 bit channels, for searching among them.
using Ends = std::array<std::array<int, 3>, 2>;
constexpr int CHANNEL_MAXIMA[3] = {31, 63, 31};

uint16_t Pack565(const std::array<int, 3>& v) { return uint16_t(v[0] << 11 | v[1] << 5 | v[2]); }

std::array<int, 3> Unpack565(uint16_t v) { return {v >> 11, (v >> 5) & 63, v & 31}; }

// The stored order of two end colours: the mode decides which comes first.
std::pair<uint16_t, uint16_t> Ordered(const Ends& ends, bool threeColours)
{
    uint16_t c0 = Pack565(ends[0]);
    uint16_t c1 = Pack565(ends[1]);
    // Three colours need c0 <= c1 and four need c0 > c1. Equal ends cannot be put in four-colour
    // order, so callers take the real mode from the comparison of c0 and c1.
    if (threeColours ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    return {c0, c1};
}

// The best palette entry of each texel and the summed error; transparent
// texels take the transparent entry, so ends in the four-colour order
// cannot hold them (~0u).
unsigned Fit(const std::array<Texel, 16>& texels, uint16_t c0, uint16_t c1, std::array<uint8_t, 16>& indices)
{
    const std::array<Texel, 4> palette = CMPRPalette(c0, c1);
    const bool threeColours = c0 <= c1;
    unsigned error = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (IsTransparent(texels[i])) {
            // ~0u is larger than any real error, so Consider never accepts such a pair. The
            // indices are then only partly filled.
            if (!threeColours)
                return ~0u;
            indices[i] = 3;
            continue;
        }
        unsigned best = ~0u;
        // In three-colour mode the search stops before entry 3, which would make an opaque texel
        // vanish. On a tie the lower entry stays.
        for (uint8_t p = 0; p < (threeColours ? 3 : 4); ++p) {
            const unsigned distance = DistanceSquared(texels[i], palette[p]);
            if (distance < best) {
                best = distance;
                indices[i] = p;
            }
        }
        error += best;
    }
    return error;
}

// The ends that best fit the texels' chosen entries, by least squares per
// channel: entry p stands for weight[p] x first end + (1 - weight[p]) x
// second end.
Ends FitEnds(const std::array<Texel, 16>& texels, const std::array<uint8_t, 16>& indices, bool threeColours,
             const Ends& fallback)
{
    // The row is chosen by the mode and the column by the palette index. Entry 3 of the second row
    // is not reached, as transparent texels are skipped below.
    const double weights[2][4] = {{1.0, 0.0, 5.0 / 8.0, 3.0 / 8.0}, {1.0, 0.0, 0.5, 0.5}};
    double aa = 0.0, ab = 0.0, bb = 0.0;
    double ax[3] = {}, bx[3] = {};
    for (unsigned i = 0; i < 16; ++i) {
        if (IsTransparent(texels[i]))
            continue;
        const double w = weights[threeColours][indices[i]];
        aa += w * w;
        ab += w * (1.0 - w);
        bb += (1.0 - w) * (1.0 - w);
        for (int c = 0; c < 3; ++c) {
            ax[c] += w * texels[i][c];
            bx[c] += (1.0 - w) * texels[i][c];
        }
    }
    // Solves the 2x2 normal equations by their determinant. With eight texels on entry 0 and eight
    // on entry 1, aa and bb are 8 and ab is 0, so each end becomes the mean of its own eight.
    const double determinant = aa * bb - ab * ab;
    // When every texel uses the same entry, the two ends cannot be told apart and the division
    // would be by about zero, so the given ends are kept.
    if (std::fabs(determinant) < 1e-9)
        return fallback;
    Ends ends;
    for (int c = 0; c < 3; ++c) {
        const double a = (ax[c] * bb - bx[c] * ab) / determinant;
        const double b = (bx[c] * aa - ax[c] * ab) / determinant;
        // The solution may lie outside the colour range, so it is clamped after rounding to the
        // channel's 5 or 6 bit steps.
        ends[0][c] = std::clamp(int(std::lround(a * CHANNEL_MAXIMA[c] / 255.0)), 0, CHANNEL_MAXIMA[c]);
        ends[1][c] = std::clamp(int(std::lround(b * CHANNEL_MAXIMA[c] / 255.0)), 0, CHANNEL_MAXIMA[c]);
    }
    return ends;
}

// A candidate encoding of a sub-block. The error starts at the largest value, so the first pair
// that can hold the texels replaces it.
struct Choice
{
    unsigned error = ~0u;
    uint16_t c0 = 0;
    uint16_t c1 = 0;
    std::array<uint8_t, 16> indices{};
};

// Scores one pair in the order the mode needs and keeps it only if strictly better, so on equal
// error the earlier candidate stays.
void Consider(const std::array<Texel, 16>& texels, const Ends& ends, bool threeColours, Choice& best)
{
    const auto [c0, c1] = Ordered(ends, threeColours);
    Choice choice;
    choice.c0 = c0;
    choice.c1 = c1;
    choice.error = Fit(texels, c0, c1, choice.indices);
    if (choice.error < best.error)
        best = choice;
}

// From a pair of ends: refit them to the entries they give, then step each
// channel of each end by one while that lowers the error.
void Refine(const std::array<Texel, 16>& texels, Ends ends, bool threeColours, Choice& best)
{
    for (int round = 0; round < 2; ++round) {
        const auto [c0, c1] = Ordered(ends, threeColours);
        std::array<uint8_t, 16> indices;
        if (Fit(texels, c0, c1, indices) == ~0u)
            return;
        Consider(texels, ends, threeColours, best);
        // The ends go in as stored, after any swap, because the indices refer to that order; the
        // mode is likewise read from c0 and c1.
        ends = FitEnds(texels, indices, c0 <= c1, {Unpack565(c0), Unpack565(c1)});
    }
    Consider(texels, ends, threeColours, best);
    // Each step tries up to twelve neighbours of one fixed pair, and the best of them starts the
    // next. As best is shared between calls, the pair may come from an earlier start or mode. The
    // count of 32 bounds the work if the error keeps falling.
    for (int step = 0; step < 32; ++step) {
        const unsigned before = best.error;
        const Ends from = {Unpack565(best.c0), Unpack565(best.c1)};
        for (int end = 0; end < 2; ++end)
            for (int c = 0; c < 3; ++c)
                for (int delta : {-1, 1}) {
                    Ends moved = from;
                    moved[end][c] += delta;
                    if (moved[end][c] >= 0 && moved[end][c] <= CHANNEL_MAXIMA[c])
                        Consider(texels, moved, threeColours, best);
                }
        if (best.error >= before)
            return;
    }
}

// One 4x4 block. A block with any texel under half alpha needs the
// three-colour mode, whose fourth entry is transparent; an opaque block
// tries both modes. End colours start from the two most distant texels and
// from the texels' extremes along their main axis, then are fitted to the
// palette the hardware makes from them.
void EncodeCMPRSubBlock(const std::array<Texel, 16>& texels, uint8_t* sub)
{
    std::vector<Texel> opaque;
    for (const Texel& t : texels)
        if (!IsTransparent(t))
            opaque.push_back(t);

    Choice best;
    if (opaque.empty()) {
        // Nothing shows; the colour still matters to filtering at the edges.
        unsigned sum[3] = {0, 0, 0};
        for (const Texel& t : texels)
            for (int c = 0; c < 3; ++c)
                sum[c] += t[c];
        const Texel mean = {uint8_t(sum[0] / 16), uint8_t(sum[1] / 16), uint8_t(sum[2] / 16), 255};
        // Equal ends select three-colour mode, in which index 3 is transparent but still carries
        // this mean colour.
        best.c0 = best.c1 = EncodeRGB565(mean);
        best.indices.fill(3);
    } else {
        const bool transparent = opaque.size() < texels.size();
        std::vector<Ends> starts;
        // The two most distant texels.
        Texel low = opaque[0], high = opaque[0];
        // If all opaque texels have the same colour, nothing exceeds 0 and both ends stay at the
        // first texel.
        unsigned widest = 0;
        for (const Texel& a : opaque)
            for (const Texel& b : opaque)
                if (DistanceSquared(a, b) > widest) {
                    widest = DistanceSquared(a, b);
                    low = a;
                    high = b;
                }
        starts.push_back({Unpack565(EncodeRGB565(high)), Unpack565(EncodeRGB565(low))});
        // The extremes along the main axis (a few rounds of power iteration
        // on the covariance).
        double mean[3] = {0, 0, 0};
        for (const Texel& t : opaque)
            for (int c = 0; c < 3; ++c)
                mean[c] += t[c] / double(opaque.size());
        double covariance[3][3] = {};
        for (const Texel& t : opaque)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    covariance[i][j] += (t[i] - mean[i]) * (t[j] - mean[j]);
        // The iteration starts along the widest pair's difference. The small offset keeps the axis
        // from being exactly zero when that pair is equal.
        double axis[3] = {high[0] - low[0] + 1e-3, high[1] - low[1] + 1e-3, high[2] - low[2] + 1e-3};
        for (int round = 0; round < 8; ++round) {
            double next[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    next[i] += covariance[i][j] * axis[j];
            const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
            // A block of one colour has no covariance to follow, so the loop stops before dividing
            // by zero; the spread is then nil and the ends fall at the mean.
            if (length < 1e-9)
                break;
            for (int i = 0; i < 3; ++i)
                axis[i] = next[i] / length;
        }
        double lowest = 1e9, highest = -1e9;
        for (const Texel& t : opaque) {
            const double along = (t[0] - mean[0]) * axis[0] + (t[1] - mean[1]) * axis[1] + (t[2] - mean[2]) * axis[2];
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
        }
        // The extremes as ends, and ends beyond them that put the extremes
        // on the two colours between (a block of only those two).
        for (double reach : {0.0, 1.5}) {
            const double spread = highest - lowest;
            Ends extremes;
            for (int c = 0; c < 3; ++c) {
                const double high = mean[c] + (highest + reach * spread) * axis[c];
                const double low = mean[c] + (lowest - reach * spread) * axis[c];
                extremes[0][c] = std::clamp(int(std::lround(high * CHANNEL_MAXIMA[c] / 255.0)), 0, CHANNEL_MAXIMA[c]);
                extremes[1][c] = std::clamp(int(std::lround(low * CHANNEL_MAXIMA[c] / 255.0)), 0, CHANNEL_MAXIMA[c]);
            }
            starts.push_back(extremes);
        }
        // All starts compete for the same best. Four-colour mode is tried only on fully opaque
        // blocks, since it has no transparent entry.
        for (const Ends& start : starts) {
            Refine(texels, start, true, best);
            if (!transparent)
                Refine(texels, start, false, best);
        }
    }
    ByteOrder::WriteBig16(sub, best.c0);
    ByteOrder::WriteBig16(sub + 2, best.c1);
    // Packs four 2-bit indices per row, leftmost in the top bits: 0, 1, 2, 3 becomes 00011011.
    // DecodeCMPRBlocks reads them back the same way.
    for (unsigned y = 0; y < 4; ++y) {
        uint8_t row = 0;
        for (unsigned x = 0; x < 4; ++x)
            row = uint8_t(row | best.indices[y * 4 + x] << (6 - 2 * x));
        sub[4 + y] = row;
    }
}

// Texels outside the picture repeat its last row and column.
Texel TexelAt(const uint8_t* rgba, uint32_t width, uint32_t height, size_t x, size_t y)
{
    // Both sides must be at least 1, or the subtraction would wrap round; Encode returns early for
    // an empty picture.
    const uint8_t* p = rgba + (std::min<size_t>(y, height - 1) * width + std::min<size_t>(x, width - 1)) * 4;
    return {p[0], p[1], p[2], p[3]};
}
}

// For tightly packed output, with no gap between rows.
void TPLTexelCodec::Decode(const TPLFormatInfo& info, const uint8_t* source, uint32_t width, uint32_t height,
                           uint8_t* rgba)
{
    Decode(info, source, width, height, rgba, size_t(width) * 4);
}

// rowBytes is the distance between row starts and may exceed width x 4; bytes past the picture's
// width are left untouched.
void TPLTexelCodec::Decode(const TPLFormatInfo& info, const uint8_t* source, uint32_t width, uint32_t height,
                           uint8_t* rgba, size_t rowBytes)
{
    switch (info.format) {
    case TPL_FORMAT_I4: DecodeBlocks<TPL_FORMAT_I4>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_I8: DecodeBlocks<TPL_FORMAT_I8>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_IA4: DecodeBlocks<TPL_FORMAT_IA4>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_IA8: DecodeBlocks<TPL_FORMAT_IA8>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_RGB565: DecodeBlocks<TPL_FORMAT_RGB565>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_RGB5A3: DecodeBlocks<TPL_FORMAT_RGB5A3>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_RGBA8: DecodeBlocks<TPL_FORMAT_RGBA8>(info, source, width, height, rgba, rowBytes); break;
    case TPL_FORMAT_CMPR: DecodeCMPRBlocks(source, width, height, rgba, rowBytes); break;
    }
}

std::vector<uint8_t> TPLTexelCodec::Encode(const TPLFormatInfo& info, const uint8_t* rgba, uint32_t width,
                                           uint32_t height)
{
    // The size covers the padded blocks, exactly what the loops below fill. The zero fill matters
    // to I4, whose half bytes are merged in.
    std::vector<uint8_t> out(GetTPLLevelByteSize(info, width, height), 0);
    if (width == 0 || height == 0)
        return out;
    const size_t blockBytes = size_t(info.blockWidth) * info.blockHeight * info.bitsPerTexel / 8;
    uint8_t* block = out.data();
    for (size_t by = 0; by < height; by += info.blockHeight)
        for (size_t bx = 0; bx < width; bx += info.blockWidth, block += blockBytes) {
            if (info.format == TPL_FORMAT_CMPR) {
                // Sub-blocks are gathered in the order that DecodeCMPRBlocks reads them. Those
                // past the edge are still encoded, from repeated texels, so padding adds no
                // foreign colours.
                for (unsigned sub = 0; sub < 4; ++sub) {
                    std::array<Texel, 16> texels;
                    for (unsigned i = 0; i < 16; ++i)
                        texels[i] = TexelAt(rgba, width, height, bx + (sub % 2) * 4 + i % 4,
                                            by + (sub / 2) * 4 + i / 4);
                    EncodeCMPRSubBlock(texels, block + 8 * sub);
                }
                continue;
            }
            for (unsigned y = 0; y < info.blockHeight; ++y)
                for (unsigned x = 0; x < info.blockWidth; ++x)
                    EncodeTexel(info, block, x, y, TexelAt(rgba, width, height, bx + x, by + y));
        }
    return out;
}
