/*
 * Fills in a texture object: its size, wrap modes and filter state, plus a shared pointer to its
 * texels. Both image paths record the sampling state first and then replace m_texels, with texels
 * that decode on first use for file data or with texels converted at once for plain RGBA. InitLOD
 * touches filter state only, so it may come before or after them.
 */
#include "platform/host/GXTexObj.h"

#include "core/AssertionFailure.h"
#include "platform/host/GXTexels.h"

void GXTexObj::SetSampling(uint16_t width, uint16_t height, GXTexWrapMode wrapS, GXTexWrapMode wrapT, bool mipmap)
{
    // Mirrored wrapping is never asked for; the rasteriser samples clamp and repeat only.
    QUIL_ASSERT(wrapS != GXTexWrapMode::Mirror && wrapT != GXTexWrapMode::Mirror, "GXTexObj",
                "Mirrored texture wrapping is not supported");
    m_width = width;
    m_height = height;
    m_wrapS = wrapS;
    m_wrapT = wrapT;
    m_mipmap = mipmap;
}

void GXTexObj::Init(const void* image, uint16_t width, uint16_t height, GXTexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, bool mipmap)
{
    // Pointing at the data without owning it.
    Init(std::shared_ptr<const void>(std::shared_ptr<const void>(), image), width, height, format, wrapS, wrapT,
         mipmap);
}

void GXTexObj::Init(std::shared_ptr<const void> image, uint16_t width, uint16_t height, GXTexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, bool mipmap)
{
    SetSampling(width, height, wrapS, wrapT, mipmap);
    m_format = format;
    // The wrap modes go into the texels too, since their border is filled to suit them. Changing a
    // wrap mode therefore takes a new Init, not just a new m_wrapS or m_wrapT.
    m_texels = GXTexels::DecodeLater(std::move(image), width, height, format, wrapS == GXTexWrapMode::Repeat,
                                     wrapT == GXTexWrapMode::Repeat);
}

void GXTexObj::InitFromRGBA(const uint8_t* rgba, uint16_t width, uint16_t height, GXTexWrapMode wrapS,
                            GXTexWrapMode wrapT, bool mipmap)
{
    SetSampling(width, height, wrapS, wrapT, mipmap);
    m_format = GXTexFmt::RGBA8;
    // All width * height * 4 bytes are read during this call, so the caller may free rgba
    // afterwards.
    m_texels = GXTexels::FromRGBA(rgba, width, height, wrapS == GXTexWrapMode::Repeat,
                                  wrapT == GXTexWrapMode::Repeat);
}

void GXTexObj::InitLOD(GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod, float lodBias,
                       bool biasClamp, bool edgeLod, GXAnisotropy anisotropy)
{
    m_minFilter = minFilter;
    m_magFilter = magFilter;
    m_minLod = minLod;
    m_maxLod = maxLod;
    m_lodBias = lodBias;
    m_biasClamp = biasClamp;
    m_edgeLod = edgeLod;
    m_anisotropy = anisotropy;
}
