#include "platform/host/TPLTexelCodec.h"

#include "core/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
using Texel = std::array<uint8_t, 4>;

uint8_t Expand3(unsigned v) { return uint8_t(v << 5 | v << 2 | v >> 1); }
uint8_t Expand4(unsigned v) { return uint8_t(v << 4 | v); }
uint8_t Expand5(unsigned v) { return uint8_t(v << 3 | v >> 2); }
uint8_t Expand6(unsigned v) { return uint8_t(v << 2 | v >> 4); }

unsigned Quantise(unsigned value, unsigned maximum) { return (value * maximum + 127) / 255; }

uint8_t Luminance(const Texel& t) { return uint8_t((t[0] * 77u + t[1] * 150u + t[2] * 29u + 128) >> 8); }

Texel DecodeRGB565(uint16_t v) { return {Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255}; }

uint16_t EncodeRGB565(const Texel& t)
{
    return uint16_t(Quantise(t[0], 31) << 11 | Quantise(t[1], 63) << 5 | Quantise(t[2], 31));
}

Texel DecodeRGB5A3(uint16_t v)
{
    if (v & 0x8000)
        return {Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 255};
    return {Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand3((v >> 12) & 7)};
}

uint16_t EncodeRGB5A3(const Texel& t)
{
    if (t[3] == 255)
        return uint16_t(0x8000 | Quantise(t[0], 31) << 10 | Quantise(t[1], 31) << 5 | Quantise(t[2], 31));
    return uint16_t(Quantise(t[3], 7) << 12 | Quantise(t[0], 15) << 8 | Quantise(t[1], 15) << 4 |
                    Quantise(t[2], 15));
}

// The four colours of a compressed 4x4 block: with c0 > c1, two thirds
// between them; otherwise the midpoint and transparent black.
std::array<Texel, 4> CMPRPalette(uint16_t c0, uint16_t c1)
{
    std::array<Texel, 4> palette{DecodeRGB565(c0), DecodeRGB565(c1), Texel{}, Texel{}};
    for (int c = 0; c < 3; ++c) {
        const unsigned a = palette[0][c];
        const unsigned b = palette[1][c];
        if (c0 > c1) {
            palette[2][c] = uint8_t((2 * a + b) / 3);
            palette[3][c] = uint8_t((a + 2 * b) / 3);
        } else {
            palette[2][c] = uint8_t((a + b) / 2);
        }
    }
    palette[2][3] = 255;
    palette[3][3] = c0 > c1 ? 255 : 0;
    return palette;
}

// Texel at (x, y) of a block, the position within the block.
Texel DecodeTexel(const TPLFormatInfo& info, const uint8_t* block, unsigned x, unsigned y)
{
    const unsigned i = y * info.blockWidth + x;
    switch (info.format) {
    case TPL_FORMAT_I4: {
        const uint8_t v = Expand4(i % 2 ? block[i / 2] & 15 : block[i / 2] >> 4);
        return {v, v, v, v};
    }
    case TPL_FORMAT_I8: return {block[i], block[i], block[i], block[i]};
    case TPL_FORMAT_IA4: {
        const uint8_t v = Expand4(block[i] & 15);
        return {v, v, v, Expand4(block[i] >> 4)};
    }
    case TPL_FORMAT_IA8: return {block[2 * i + 1], block[2 * i + 1], block[2 * i + 1], block[2 * i]};
    case TPL_FORMAT_RGB565: return DecodeRGB565(ByteOrder::ReadBig16(block + 2 * i));
    case TPL_FORMAT_RGB5A3: return DecodeRGB5A3(ByteOrder::ReadBig16(block + 2 * i));
    case TPL_FORMAT_RGBA8: return {block[2 * i + 1], block[32 + 2 * i], block[32 + 2 * i + 1], block[2 * i]};
    case TPL_FORMAT_CMPR: {
        const uint8_t* sub = block + 8 * ((y / 4) * 2 + x / 4);
        const unsigned index = (sub[4 + y % 4] >> (6 - 2 * (x % 4))) & 3;
        return CMPRPalette(ByteOrder::ReadBig16(sub), ByteOrder::ReadBig16(sub + 2))[index];
    }
    }
    return {};
}

void EncodeTexel(const TPLFormatInfo& info, uint8_t* block, unsigned x, unsigned y, const Texel& t)
{
    const unsigned i = y * info.blockWidth + x;
    switch (info.format) {
    case TPL_FORMAT_I4:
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

unsigned DistanceSquared(const Texel& a, const Texel& b)
{
    unsigned sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += unsigned((a[c] - b[c]) * (a[c] - b[c]));
    return sum;
}

// One 4x4 block: the two most distant opaque texels become the end points;
// a block with any texel under half alpha uses the three-colour mode, whose
// fourth entry is transparent.
void EncodeCMPRSubBlock(const std::array<Texel, 16>& texels, uint8_t* sub)
{
    bool transparent = false;
    Texel low = texels[0];
    Texel high = texels[0];
    bool any = false;
    unsigned widest = 0;
    for (const Texel& a : texels) {
        if (a[3] < 128) {
            transparent = true;
            continue;
        }
        if (!any) {
            low = high = a;
            any = true;
        }
        for (const Texel& b : texels)
            if (b[3] >= 128 && DistanceSquared(a, b) > widest) {
                widest = DistanceSquared(a, b);
                low = a;
                high = b;
            }
    }
    uint16_t c0 = EncodeRGB565(high);
    uint16_t c1 = EncodeRGB565(low);
    if (transparent ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    if (!transparent && c0 == c1)
        transparent = true;  // one colour: the three-colour mode needs no order
    const std::array<Texel, 4> palette = CMPRPalette(c0, c1);
    ByteOrder::WriteBig16(sub, c0);
    ByteOrder::WriteBig16(sub + 2, c1);
    for (unsigned y = 0; y < 4; ++y) {
        uint8_t row = 0;
        for (unsigned x = 0; x < 4; ++x) {
            const Texel& t = texels[y * 4 + x];
            unsigned best = 3;
            if (!(transparent && t[3] < 128)) {
                unsigned bestDistance = ~0u;
                for (unsigned p = 0; p < (transparent ? 3u : 4u); ++p)
                    if (DistanceSquared(t, palette[p]) < bestDistance) {
                        bestDistance = DistanceSquared(t, palette[p]);
                        best = p;
                    }
            }
            row = uint8_t(row | best << (6 - 2 * x));
        }
        sub[4 + y] = row;
    }
}

// Texels outside the picture repeat its last row and column.
Texel TexelAt(const uint8_t* rgba, uint32_t width, uint32_t height, size_t x, size_t y)
{
    const uint8_t* p = rgba + (std::min<size_t>(y, height - 1) * width + std::min<size_t>(x, width - 1)) * 4;
    return {p[0], p[1], p[2], p[3]};
}
}

void TPLTexelCodec::Decode(const TPLFormatInfo& info, const uint8_t* source, uint32_t width, uint32_t height,
                           uint8_t* rgba)
{
    const size_t blockBytes = size_t(info.blockWidth) * info.blockHeight * info.bitsPerTexel / 8;
    const uint8_t* block = source;
    for (size_t by = 0; by < height; by += info.blockHeight)
        for (size_t bx = 0; bx < width; bx += info.blockWidth, block += blockBytes)
            for (unsigned y = 0; y < info.blockHeight; ++y)
                for (unsigned x = 0; x < info.blockWidth; ++x)
                    if (bx + x < width && by + y < height) {
                        const Texel t = DecodeTexel(info, block, x, y);
                        std::memcpy(rgba + ((by + y) * width + bx + x) * 4, t.data(), 4);
                    }
}

std::vector<uint8_t> TPLTexelCodec::Encode(const TPLFormatInfo& info, const uint8_t* rgba, uint32_t width,
                                           uint32_t height)
{
    std::vector<uint8_t> out(GetTPLLevelByteSize(info, width, height), 0);
    if (width == 0 || height == 0)
        return out;
    const size_t blockBytes = size_t(info.blockWidth) * info.blockHeight * info.bitsPerTexel / 8;
    uint8_t* block = out.data();
    for (size_t by = 0; by < height; by += info.blockHeight)
        for (size_t bx = 0; bx < width; bx += info.blockWidth, block += blockBytes) {
            if (info.format == TPL_FORMAT_CMPR) {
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
