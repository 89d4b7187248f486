#pragma once
#include "core/AllocatorMEM2.h"
#include "platform/host/GXTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Level 0 of a texture, decoded once into the layout the rasteriser samples
// fastest: one 32-bit texel per pixel (bytes R, G, B, A in memory) with a
// border of one texel all round, filled as the wrap modes say (copies of the
// edge when clamping, the opposite edge when repeating). With the border,
// the four texels of a bilinear sample are always inside the buffer.
//
// Texels of a texture file are decoded when the texture is first drawn
// (Prepare), not when it is made: a game loads many textures it may never
// show, and decoded texels take up to eight times the file's bytes.
class GXTexels
{
public:
    GXTexels(uint16_t width, uint16_t height, bool repeatS, bool repeatT);

    // What the decoded texels of a texture of this size keep: the texels
    // with their border and the blocks noted clear.
    static size_t GetByteCount(uint16_t width, uint16_t height);

    // Linear bytes R, G, B, A, top row first.
    static std::shared_ptr<const GXTexels> FromRGBA(const uint8_t* rgba, uint16_t width, uint16_t height,
                                                    bool repeatS, bool repeatT);
    // Texel data in one of the console's tiled texture formats, decoded now.
    static std::shared_ptr<const GXTexels> Decode(const void* image, uint16_t width, uint16_t height,
                                                  GXTexFmt format, bool repeatS, bool repeatT);
    // The same decoded at the first Prepare. image is kept until then, so
    // it must own the texel data or point into data its caller keeps alive.
    static std::shared_ptr<const GXTexels> DecodeLater(std::shared_ptr<const void> image, uint16_t width,
                                                       uint16_t height, GXTexFmt format, bool repeatS, bool repeatT);

    // Decodes the texels if they are not yet: before any of the texel
    // accessors below. Safe from any thread.
    void Prepare() const
    {
        if (!m_prepared.load(std::memory_order_acquire))
            PrepareOnce();
    }

    // Different for every GXTexels the program makes, so that a drawing
    // remembered from it is never taken for one of texels made later at the
    // same address.
    uint64_t GetSerial() const { return m_serial; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_width + 2; }
    bool IsRepeatS() const { return m_repeatS; }
    bool IsRepeatT() const { return m_repeatT; }

    // Texel (0, 0); rows are GetStride() texels apart, and x, y may be -1 or the size.
    const uint32_t* GetOrigin() const { return m_texels.data() + GetStride() + 1; }
    uint32_t GetTexel(int x, int y) const { return GetOrigin()[y * GetStride() + x]; }
    void SetTexel(int x, int y, uint32_t rgba) { m_texels[(y + 1) * GetStride() + x + 1] = rgba; }

    // True when every texel of row y, columns x0 to x1, has alpha 0; x and
    // y may be -1 or the size. Answered from blocks of CLEAR_BLOCK texels,
    // so a range partly clear may be answered false, never the reverse.
    bool IsClear(int y, int x0, int x1) const
    {
        const uint8_t* row = m_clearBlocks.data() + size_t(y + 1) * size_t(m_clearBlocksPerRow);
        for (int block = (x0 + 1) / CLEAR_BLOCK, last = (x1 + 1) / CLEAR_BLOCK; block <= last; ++block) {
            if (!row[block])
                return false;
        }
        return true;
    }

    // The smallest rectangle of texels (x0, y0 to x1, y1 inclusive) holding
    // every texel whose alpha is below 255, or with anyChannel every texel
    // any of whose channels is (which answers for whichever channel is read
    // as alpha); false when there is none. Decodes the texels first.
    bool FindTranslucent(bool anyChannel, int& x0, int& y0, int& x1, int& y1) const;

    // One channel (0 red to 3 alpha) as bytes in the same padded layout,
    // made on first use: a separate alpha texture is sampled through it.
    const uint8_t* GetChannelOrigin(int channel) const;

    // New texels: these with their alpha replaced by a channel of another
    // texture of the same size and wrapping. Sampling one texture instead of
    // two gives the same result at half the cost. Made from the texture files
    // where the two are not decoded yet, which then need not be.
    std::shared_ptr<const GXTexels> MergeWithAlpha(const GXTexels& alpha, int channel) const;
    bool CanMergeWithAlpha(const GXTexels& alpha) const
    {
        return alpha.m_width == m_width && alpha.m_height == m_height && alpha.m_repeatS == m_repeatS &&
               alpha.m_repeatT == m_repeatT;
    }

    // Fills the border and notes the clear blocks once every texel is set.
    void FillBorder();

private:
    static constexpr int CLEAR_BLOCK = 16;

    using Plane = std::vector<uint8_t, Wii::AllocatorMEM2<uint8_t>>;

    GXTexels(uint16_t width, uint16_t height, bool repeatS, bool repeatT, std::shared_ptr<const void> image,
             GXTexFmt format);
    void Allocate();
    // Texel (0, 0) of the buffer being filled.
    uint8_t* GetInterior() { return reinterpret_cast<uint8_t*>(m_texels.data() + GetStride() + 1); }
    // This texture's texels, without a border, into rows of the padded
    // stride at interior: decoded from the file where they are not yet.
    void CopyInteriorTo(uint8_t* interior) const;
    void PrepareOnce() const;
    void DecodeNow();
    void NoteClearBlocks();

    uint64_t m_serial;
    uint16_t m_width;
    uint16_t m_height;
    bool m_repeatS;
    bool m_repeatT;
    // Set once decoded: every drawing asks, and the once flag's own check is
    // a call into the thread library. Beside the fields drawing reads first.
    mutable std::atomic<bool> m_prepared = false;
    // Until the texels are decoded: the texture file's texel data.
    std::shared_ptr<const void> m_image;
    GXTexFmt m_format = GXTexFmt::RGBA8;
    mutable std::once_flag m_decoded;

    // Decoded pixels live in the second memory region, as image pixels do.
    std::vector<uint32_t, Wii::AllocatorMEM2<uint32_t>> m_texels;
    // Per padded row, one byte per CLEAR_BLOCK padded columns: 1 where all
    // of their alpha is 0, so that blending can pass over them.
    Plane m_clearBlocks;
    int m_clearBlocksPerRow = 0;
    mutable std::unique_ptr<Plane> m_channels[4];
};
