#pragma once
// The console's texture: a colour and an optional alpha texture object over
// texture files kept whole for as long as the texture is loaded, since the
// objects point into them; a copy of an object not yet drawn keeps its file
// alive after that. A texture has an alpha texture exactly when it has alpha
// image data.
//
// Besides texture files it takes the generated placeholder (RGBA pixels),
// through the graphics layer's entry for linear RGBA pictures. The stand-in
// is one texture object that every texture drawn as it shares.
#include "graphics/ImageData.h"
#include "graphics/Texture.h"
#include "platform/host/GXTexObj.h"

#include <cstdint>
#include <memory>

class QGXTexture final : public Texture
{
public:
    QGXTexture(const QuilPath& colourPath, const QuilPath& alphaPath, const TextureConfiguration& configuration);
    ~QGXTexture() override;

    bool IsValid() const override { return true; }
    bool IsLoaded() const override { return m_loaded; }
    bool CreatePlatformTexture(ImageData& image, ImageData* alphaImage,
                               const TextureConfiguration& configuration) override;
    void DestroyPlatformTexture() override;
    bool CreateStandInTexture(ImageData* alphaImage, const TextureConfiguration& configuration) override;

    // Alpha is the alpha texture's where there is one: a texel counts as
    // opaque there when every channel is 255, whichever the drawing reads.
    bool FindTranslucentTexels(IntVector2& mins, IntVector2& maxs) const override;

    // Both load the texture on demand, with a red registration warning
    // unless it is always-load or some channel wants it, and decode its
    // texels. Null when the texture is left out of drawing: it could not be
    // built, or memory could not hold its texels (a mod's picture in place
    // of the game's gives way to the game's own or the stand-in instead).
    // Main thread only.
    const GXTexObj* GetWiiTexObj() const;
    // Null also when the texture has no alpha texture.
    const GXTexObj* GetWiiAlphaTexObj() const;

    // The channel of an alpha texture that a drawing reads as its alpha
    // (the renderer's swap table 1 puts it in every channel).
    static constexpr GXTevColorChan ALPHA_TEXTURE_CHANNEL = GXTevColorChan::Green;

    // Different for every device texture ever built (0 while none is), so
    // the renderer can tell a texture rebuilt since it was bound.
    uint64_t GetDeviceTextureId() const { return m_deviceTextureId; }

private:
    // False when the texture is left out of drawing.
    bool LoadOnDemand() const;
    // Decodes the texels not decoded yet; false, named and left out when
    // memory cannot hold them.
    bool DecodeTexels() const;
    void LeaveOut();
    bool InitTexObj(const std::shared_ptr<const ImageData>& imageData, GXTexObj& texObj,
                    const TextureConfiguration& configuration) const;
    static void InitFromRGBA(const ImageData& image, GXTexObj& texObj, const TextureConfiguration& configuration);
    // Takes over the alpha image (none when null) as the alpha texture.
    void TakeAlphaImage(ImageData* alphaImage, const TextureConfiguration& configuration);

    // The colour image is there and not empty: asked at every drawing, and
    // the image, which never changes while held, is cold in the cache. It
    // and the id lie beside the colour object, which a drawing reads next.
    bool m_loaded = false;
    // Left out of drawing until built again (see GetWiiTexObj).
    bool m_leftOut = false;
    // Built while a mod's file was read: its texels, decoded at the first
    // drawing, are taken from the mods' part as its file was.
    bool m_isModsPicture = false;
    uint64_t m_deviceTextureId = 0;
    GXTexObj m_colourTexObj;
    GXTexObj m_alphaTexObj;
    std::shared_ptr<const ImageData> m_colourImageData;
    std::shared_ptr<const ImageData> m_alphaImageData;
};
