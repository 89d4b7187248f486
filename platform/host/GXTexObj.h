#pragma once
#include "platform/host/GXTypes.h"

#include <cstdint>
#include <memory>

class GXTexels;

// A texture object: the sampling state of one texture and its decoded
// level 0. Copies share the texels, so loading an object into a texture map
// keeps them alive even if the object itself goes away (and with them the
// texel data they are to be decoded from, when its owner was handed over).
class GXTexObj
{
public:
    // image: texel data in the given format, decoded once, when the object
    // is first drawn. As on the console, the data must stay until then.
    void Init(const void* image, uint16_t width, uint16_t height, GXTexFmt format, GXTexWrapMode wrapS,
              GXTexWrapMode wrapT, bool mipmap);
    // The same, with image keeping the data alive until it is decoded, for
    // as long as any copy of the object lives.
    void Init(std::shared_ptr<const void> image, uint16_t width, uint16_t height, GXTexFmt format,
              GXTexWrapMode wrapS, GXTexWrapMode wrapT, bool mipmap);
    // The host's own entry for pictures that are not texture files: linear
    // bytes R, G, B, A, top row first.
    void InitFromRGBA(const uint8_t* rgba, uint16_t width, uint16_t height, GXTexWrapMode wrapS,
                      GXTexWrapMode wrapT, bool mipmap);
    void InitLOD(GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod, float lodBias,
                 bool biasClamp, bool edgeLod, GXAnisotropy anisotropy);

    bool IsInitialised() const { return m_texels != nullptr; }
    const GXTexels* GetTexels() const { return m_texels.get(); }
    const std::shared_ptr<const GXTexels>& GetSharedTexels() const { return m_texels; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    GXTexFmt GetFormat() const { return m_format; }
    GXTexWrapMode GetWrapS() const { return m_wrapS; }
    GXTexWrapMode GetWrapT() const { return m_wrapT; }
    bool IsMipmapped() const { return m_mipmap; }
    GXTexFilter GetMinFilter() const { return m_minFilter; }
    GXTexFilter GetMagFilter() const { return m_magFilter; }
    float GetMinLod() const { return m_minLod; }
    float GetMaxLod() const { return m_maxLod; }

private:
    void SetSampling(uint16_t width, uint16_t height, GXTexWrapMode wrapS, GXTexWrapMode wrapT, bool mipmap);

    std::shared_ptr<const GXTexels> m_texels;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    GXTexFmt m_format = GXTexFmt::RGBA8;
    GXTexWrapMode m_wrapS = GXTexWrapMode::Clamp;
    GXTexWrapMode m_wrapT = GXTexWrapMode::Clamp;
    bool m_mipmap = false;
    GXTexFilter m_minFilter = GXTexFilter::Linear;
    GXTexFilter m_magFilter = GXTexFilter::Linear;
    float m_minLod = 0.0f;
    float m_maxLod = 0.0f;
    float m_lodBias = 0.0f;
    bool m_biasClamp = false;
    bool m_edgeLod = false;
    GXAnisotropy m_anisotropy = GXAnisotropy::Aniso1;
};
