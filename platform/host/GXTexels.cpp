/*
 * Turns pictures into padded 32-bit texels and answers questions about them. File data is held
 * undecoded until Prepare, which runs the decode once: allocate, write the interior, drop the
 * file, fill the border, note the clear blocks. Plain RGBA is allocated in the constructor and set
 * texel by texel, so Prepare finds no image and changes no texels. FindTranslucent and
 * GetChannelOrigin prepare the texels themselves, while MergeWithAlpha reads either state through
 * CopyInteriorTo, which goes by whether m_image is set.
 */
#include "platform/host/GXTexels.h"

#include "core/AssertionFailure.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLTexelCodec.h"

#include <algorithm>
#include <atomic>

namespace
{
uint64_t NextSerial()
{
    // Relaxed order is enough: the numbers need only differ, and they order no other memory.
    static std::atomic<uint64_t> s_next{1};
    return s_next.fetch_add(1, std::memory_order_relaxed);
}

// Red lands in the lowest byte and alpha in the highest: bytes 11 22 33 44 (hex) give 0x44332211.
// The alpha tests below rely on this when they shift by 24.
uint32_t Pack(const uint8_t* rgba)
{
    return uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | (uint32_t(rgba[3]) << 24);
}
} // namespace

GXTexels::GXTexels(uint16_t width, uint16_t height, bool repeatS, bool repeatT)
    : GXTexels(width, height, repeatS, repeatT, nullptr, GXTexFmt::RGBA8)
{
    Allocate();
}

// Allocates nothing, so an undecoded texture costs only this object and its hold on the image. The
// block count rounds up over the padded width: 64 texels make 66 columns and (66 + 15) / 16 = 5
// blocks.
GXTexels::GXTexels(uint16_t width, uint16_t height, bool repeatS, bool repeatT, std::shared_ptr<const void> image,
                   GXTexFmt format)
    : m_serial(NextSerial()), m_width(width), m_height(height), m_repeatS(repeatS), m_repeatT(repeatT),
      m_image(std::move(image)), m_format(format), m_clearBlocksPerRow((width + 2 + CLEAR_BLOCK - 1) / CLEAR_BLOCK)
{
    QUIL_ASSERT(width > 0 && height > 0, "GXTexels", "Texture of size %dx%d", width, height);
    QUIL_ASSERT(!m_image || FindTPLFormatInfo(uint32_t(format)), "GXTexels", "Unsupported texel format %d",
                int(format));
}

size_t GXTexels::GetByteCount(uint16_t width, uint16_t height)
{
    const size_t rows = size_t(height) + 2;
    // For 64x64 this is 66 * 66 * 4 = 17424 bytes of texels plus 66 * 5 = 330 block bytes, 17754
    // in all. Channel planes made later by GetChannelOrigin are not counted.
    return rows * (size_t(width) + 2) * sizeof(uint32_t) + rows * ((width + 2 + CLEAR_BLOCK - 1) / CLEAR_BLOCK);
}

void GXTexels::Allocate()
{
    m_texels.resize(size_t(m_width + 2) * (m_height + 2));
    // Nothing counts as clear until the texels are set and FillBorder notes it.
    m_clearBlocks.assign(size_t(m_height + 2) * size_t(m_clearBlocksPerRow), 0);
}

std::shared_ptr<const GXTexels> GXTexels::FromRGBA(const uint8_t* rgba, uint16_t width, uint16_t height,
                                                   bool repeatS, bool repeatT)
{
    auto texels = std::make_shared<GXTexels>(width, height, repeatS, repeatT);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texels->SetTexel(x, y, Pack(rgba + (size_t(y) * width + x) * 4));
        }
    }
    texels->FillBorder();
    return texels;
}

std::shared_ptr<const GXTexels> GXTexels::Decode(const void* image, uint16_t width, uint16_t height,
                                                 GXTexFmt format, bool repeatS, bool repeatT)
{
    // The caller's data is read before this returns: it need not own it.
    auto texels = DecodeLater(std::shared_ptr<const void>(std::shared_ptr<const void>(), image), width, height,
                              format, repeatS, repeatT);
    texels->Prepare();
    return texels;
}

std::shared_ptr<const GXTexels> GXTexels::DecodeLater(std::shared_ptr<const void> image, uint16_t width,
                                                      uint16_t height, GXTexFmt format, bool repeatS, bool repeatT)
{
    QUIL_ASSERT(image, "GXTexels", "Texture of size %dx%d without texel data", width, height);
    // Made together with its count of owners: binding a texture touches the
    // count and then the texels' first fields, one cold line instead of two.
    struct Made final : GXTexels
    {
        // std::make_shared cannot reach the private constructor, but a class local to a member
        // function can, so this one passes the arguments on.
        Made(uint16_t width, uint16_t height, bool repeatS, bool repeatT, std::shared_ptr<const void> image,
             GXTexFmt format)
            : GXTexels(width, height, repeatS, repeatT, std::move(image), format)
        {
        }
    };
    return std::make_shared<const Made>(width, height, repeatS, repeatT, std::move(image), format);
}

void GXTexels::PrepareOnce() const
{
    // Every GXTexels is made non-const and only handed out as const, so the
    // one change of state it ever makes may drop the const.
    std::call_once(m_decoded, [this] {
        if (m_image)
            const_cast<GXTexels*>(this)->DecodeNow();
    });
    // The release store pairs with the acquire load in Prepare: a thread that sees true also sees
    // the finished texels. Threads arriving during the decode wait in call_once.
    m_prepared.store(true, std::memory_order_release);
}

void GXTexels::DecodeNow()
{
    Allocate();
    // Must run while m_image is still set, for CopyInteriorTo would otherwise copy the new, still
    // unset buffer onto itself.
    CopyInteriorTo(GetInterior());
    // Decoded, the texels no longer need the file: its owner may free it.
    m_image.reset();
    FillBorder();
}

void GXTexels::CopyInteriorTo(uint8_t* interior) const
{
    // The target must have this texture's padded stride. Stepping by it leaves two texels between
    // rows, the right border of one and the left border of the next, untouched.
    const size_t rowBytes = size_t(GetStride()) * 4;
    if (m_image) {
        TPLTexelCodec::Decode(*FindTPLFormatInfo(uint32_t(m_format)), static_cast<const uint8_t*>(m_image.get()),
                              m_width, m_height, interior, rowBytes);
        return;
    }
    for (int y = 0; y < m_height; ++y)
        std::copy_n(GetOrigin() + size_t(y) * size_t(GetStride()), m_width,
                    reinterpret_cast<uint32_t*>(interior + size_t(y) * rowBytes));
}

void GXTexels::FillBorder()
{
    const int w = m_width, h = m_height;
    // Side columns come first, because the top and bottom rows below run from -1 to w and take
    // their corners from them. When repeating with w = 4, column -1 copies column 3 and column 4
    // copies column 0.
    for (int y = 0; y < h; ++y) {
        SetTexel(-1, y, GetTexel(m_repeatS ? w - 1 : 0, y));
        SetTexel(w, y, GetTexel(m_repeatS ? 0 : w - 1, y));
    }
    for (int x = -1; x <= w; ++x) {
        SetTexel(x, -1, GetTexel(x, m_repeatT ? h - 1 : 0));
        SetTexel(x, h, GetTexel(x, m_repeatT ? 0 : h - 1));
    }
    NoteClearBlocks();
}

void GXTexels::NoteClearBlocks()
{
    const int stride = GetStride(), rows = m_height + 2;
    // Each block starts as clear and loses the mark at its first texel with alpha above 0. Columns
    // count from the border, so texel x = 15 is padded column 16 and falls in block 1.
    std::fill(m_clearBlocks.begin(), m_clearBlocks.end(), uint8_t(1));
    for (int y = 0; y < rows; ++y) {
        const uint32_t* row = m_texels.data() + size_t(y) * size_t(stride);
        uint8_t* blocks = m_clearBlocks.data() + size_t(y) * size_t(m_clearBlocksPerRow);
        for (int x = 0; x < stride; ++x) {
            if (row[x] >> 24)
                blocks[x / CLEAR_BLOCK] = 0;
        }
    }
}

bool GXTexels::FindTranslucent(bool anyChannel, int& x0, int& y0, int& x1, int& y1) const
{
    Prepare();
    const uint32_t opaque = anyChannel ? 0xFFFFFFFFu : 0xFF000000u;
    // An inverted, empty rectangle, so that the first row found sets all four sides. It is also
    // what the caller gets along with false.
    x0 = m_width, y0 = m_height, x1 = -1, y1 = -1;
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = GetOrigin() + y * GetStride();
        int first = 0;
        while (first < m_width && (row[first] & opaque) == opaque)
            ++first;
        if (first == m_width)
            continue;
        int last = m_width - 1;
        // Needs no lower bound: the texel at first fails the test, so the scan stops there at the
        // latest.
        while ((row[last] & opaque) == opaque)
            --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    return y1 >= 0;
}

const uint8_t* GXTexels::GetChannelOrigin(int channel) const
{
    Prepare();
    std::unique_ptr<Plane>& plane = m_channels[channel];
    if (!plane) {
        // The plane copies the border as well, so -1 and the size stay valid coordinates in it. It
        // is built once and kept, so it holds the texels as they were at the first request.
        plane = std::make_unique<Plane>(m_texels.size());
        for (size_t i = 0; i < m_texels.size(); ++i)
            (*plane)[i] = uint8_t(m_texels[i] >> (8 * channel));
    }
    return plane->data() + GetStride() + 1;
}

std::shared_ptr<const GXTexels> GXTexels::MergeWithAlpha(const GXTexels& alpha, int channel) const
{
    QUIL_ASSERT(CanMergeWithAlpha(alpha), "GXTexels", "Alpha texture of another size or wrapping");
    auto merged = std::make_shared<GXTexels>(m_width, m_height, m_repeatS, m_repeatT);
    // The alpha texture's texels first, through the merged buffer, keeping
    // only the channel wanted; then this texture's colour over them.
    uint8_t* const interior = merged->GetInterior();
    const size_t stride = size_t(GetStride());
    alpha.CopyInteriorTo(interior);
    // Set aside without padding, since decoding the colour next overwrites the merged buffer.
    Plane alphas(size_t(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = merged->GetOrigin() + size_t(y) * stride;
        for (int x = 0; x < m_width; ++x)
            alphas[size_t(y) * m_width + size_t(x)] = uint8_t(row[x] >> (8 * channel));
    }
    CopyInteriorTo(interior);
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = merged->m_texels.data() + size_t(y + 1) * stride + 1;
        // With channel 1, an alpha texel 0xFF408020 gives 0x80, and colour 0xFF112233 becomes
        // 0x80112233. The colour texture's own alpha is dropped.
        for (int x = 0; x < m_width; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t(alphas[size_t(y) * m_width + size_t(x)]) << 24);
    }
    // Has to follow the new alpha, as both the border copies and the clear blocks are taken from
    // it.
    merged->FillBorder();
    return merged;
}
