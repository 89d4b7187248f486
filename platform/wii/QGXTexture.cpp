#include "platform/wii/QGXTexture.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "platform/host/GXTexels.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/TPLFile.h"

#include <atomic>
#include <new>
#include <optional>

namespace
{
std::atomic<uint64_t> g_nextDeviceTextureId = 1;

// While a mod's picture is decoded for drawing, what the decoding takes is
// the mods' (held to their part, as its file was when read); the game's own
// pictures are part of what the game keeps for its play.
void EnterDecodingScope(std::optional<DataFileMemory::Scope>& scope, bool isModsPicture, const Texture& texture)
{
    if (isModsPicture)
        scope.emplace(texture.GetName().GetStringVersion(), true, false);
}

std::shared_ptr<ImageData> Take(ImageData& image)
{
    auto taken = std::make_shared<ImageData>();
    taken->Swap(image);
    return taken;
}

bool IsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Tiling needs power-of-two sides; the horizontal flag decides both directions.
GXTexWrapMode ChooseWrap(uint32_t width, uint32_t height, const TextureConfiguration& configuration)
{
    const bool repeat = IsPowerOfTwo(width) && IsPowerOfTwo(height) && !configuration.IsClampedHorizontal();
    return repeat ? GXTexWrapMode::Repeat : GXTexWrapMode::Clamp;
}
} // namespace

QGXTexture::QGXTexture(const QuilPath& colourPath, const QuilPath& alphaPath,
                       const TextureConfiguration& configuration)
    : Texture(colourPath, alphaPath, configuration)
{
}

QGXTexture::~QGXTexture()
{
    DestroyPlatformTexture();
}

bool QGXTexture::CreatePlatformTexture(ImageData& image, ImageData* alphaImage,
                                       const TextureConfiguration& configuration)
{
    m_colourImageData = Take(image);
    if (!InitTexObj(m_colourImageData, m_colourTexObj, configuration)) {
        DestroyPlatformTexture();
        return false;
    }
    TakeAlphaImage(alphaImage, configuration);
    SetVidMemBytes(uint32_t(m_colourImageData->GetWidth()) * m_colourImageData->GetHeight() * 4);
    m_deviceTextureId = g_nextDeviceTextureId++;
    m_isModsPicture = DataFileMemory::IsReadingModFile();
    m_loaded = !m_colourImageData->IsEmpty();
    m_leftOut = false;
    return true;
}

void QGXTexture::TakeAlphaImage(ImageData* alphaImage, const TextureConfiguration& configuration)
{
    if (!alphaImage)
        return;
    m_alphaImageData = Take(*alphaImage);
    if (!InitTexObj(m_alphaImageData, m_alphaTexObj, configuration)) {
        m_alphaImageData.reset();
        m_alphaTexObj = GXTexObj();
    }
}

bool QGXTexture::InitTexObj(const std::shared_ptr<const ImageData>& image, GXTexObj& texObj,
                            const TextureConfiguration& configuration) const
{
    const ImageData& imageData = *image;
    if (imageData.GetDataType() == IMAGE_DATA_RGBA) {
        InitFromRGBA(imageData, texObj, configuration);
        return true;
    }
    TPLFile file;
    if (imageData.GetDataType() != IMAGE_DATA_TPL || !file.Bind(imageData.GetPixels(), imageData.GetByteCount())) {
        theLog->Printf(Rgba::RED, "QGXTexture : texture '%s' needs a texture file or RGBA pixels\n",
                       GetName().GetStringVersion().c_str());
        return false;
    }
    const TPLTextureHeader& header = *file.Get(0);
    const GXTexWrapMode wrap = ChooseWrap(header.width, header.height, configuration);
    const bool mipmapped = configuration.UseMipmaps() && header.minLOD != header.maxLOD;
    // The object decodes the texels when first drawn: it shares the file until then.
    texObj.Init(std::shared_ptr<const void>(image, header.data), header.width, header.height, GXTexFmt(header.format), wrap, wrap, mipmapped);
    texObj.InitLOD(mipmapped ? GXTexFilter::LinMipLin : GXTexFilter::Linear, GXTexFilter::Linear,
                   float(header.minLOD), float(mipmapped ? header.maxLOD : header.minLOD), header.lodBias, false,
                   header.edgeLODEnable != 0, GXAnisotropy::Aniso1);
    return true;
}

void QGXTexture::InitFromRGBA(const ImageData& image, GXTexObj& texObj, const TextureConfiguration& configuration)
{
    const GXTexWrapMode wrap = ChooseWrap(image.GetWidth(), image.GetHeight(), configuration);
    texObj.InitFromRGBA(image.GetPixels(), image.GetWidth(), image.GetHeight(), wrap, wrap, false);
    texObj.InitLOD(GXTexFilter::Linear, GXTexFilter::Linear, 0.0f, 0.0f, 0.0f, false, false, GXAnisotropy::Aniso1);
}

bool QGXTexture::CreateStandInTexture(ImageData* alphaImage, const TextureConfiguration& configuration)
{
    try {
        // Made the first time a texture needs it, outside any mod's part:
        // the game's, as the texels of its own picture would have been.
        static const GXTexObj s_standIn = [] {
            const DataFileMemory::Scope scope("the stand-in picture", false, false);
            ImageData image;
            MakePlaceholderImage(image);
            GXTexObj texObj;
            InitFromRGBA(image, texObj, TextureConfiguration());
            return texObj;
        }();
        DestroyPlatformTexture();
        m_colourTexObj = s_standIn;
        TakeAlphaImage(alphaImage, configuration);
        SetVidMemBytes(0);
        m_deviceTextureId = g_nextDeviceTextureId++;
        m_isModsPicture = false;
        m_loaded = true;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool QGXTexture::FindTranslucentTexels(IntVector2& mins, IntVector2& maxs) const
{
    if (!IsLoaded() || m_leftOut)
        return false;
    const bool separateAlpha = m_alphaImageData != nullptr;
    const GXTexels* colour = m_colourTexObj.GetTexels();
    const GXTexels* texels = separateAlpha ? m_alphaTexObj.GetTexels() : colour;
    // Rectangles are in the colour texture's texels.
    if (!texels || !colour || texels->GetWidth() != colour->GetWidth() || texels->GetHeight() != colour->GetHeight())
        return false;
    try {
        std::optional<DataFileMemory::Scope> scope;
        EnterDecodingScope(scope, m_isModsPicture, *this);
        if (!texels->FindTranslucent(separateAlpha, mins.x, mins.y, maxs.x, maxs.y)) {
            mins = IntVector2(1, 1);
            maxs = IntVector2(0, 0);
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Finding them decodes the texels, as a drawing does.
        if (m_isModsPicture && const_cast<QGXTexture*>(this)->GiveWayToGamesPicture())
            return FindTranslucentTexels(mins, maxs);
        ReportTooBig();
        const_cast<QGXTexture*>(this)->LeaveOut();
        return false;
    }
}

void QGXTexture::DestroyPlatformTexture()
{
    m_colourImageData.reset();
    m_alphaImageData.reset();
    m_colourTexObj = GXTexObj();
    m_alphaTexObj = GXTexObj();
    m_deviceTextureId = 0;
    m_loaded = false;
    m_leftOut = false;
}

bool QGXTexture::LoadOnDemand() const
{
    if (m_leftOut)
        return false;
    if (!IsLoaded()) {
        if (!IsAlwaysLoad() && GetRegistrationChannels() == 0)
            theLog->Printf(Rgba::RED, "Registration error, texture '%s' not loaded during registration.\n",
                           GetName().GetStringVersion().c_str());
        // Loading is how a texture object comes to exist; the drawing code holds
        // textures as const and still has to bind them.
        const_cast<QGXTexture*>(this)->Load();
        // One that cannot be built is left out until it is built again,
        // not tried (and named) at every drawing.
        const_cast<QGXTexture*>(this)->m_leftOut = !IsLoaded();
    }
    return !m_leftOut && DecodeTexels();
}

bool QGXTexture::DecodeTexels() const
{
    // The texels are decoded at the first drawing, here where the texture
    // is known: memory running out then (the second region full of sounds,
    // say) leaves this texture out, named once, and the game draws on.
    // A colour texture drawn with an alpha texture of its size is sampled
    // merged with it, and neither is decoded apart.
    try {
        std::optional<DataFileMemory::Scope> scope;
        EnterDecodingScope(scope, m_isModsPicture, *this);
        if (const GXTexels* colour = m_colourTexObj.GetTexels())
            theGX->PrepareSampling(*colour, m_alphaTexObj.GetTexels(), int(ALPHA_TEXTURE_CHANNEL));
        return true;
    } catch (const std::bad_alloc&) {
        if (m_isModsPicture && const_cast<QGXTexture*>(this)->GiveWayToGamesPicture())
            return DecodeTexels();
        ReportTooBig();
        const_cast<QGXTexture*>(this)->LeaveOut();
        return false;
    }
}

void QGXTexture::LeaveOut()
{
    // The texture stays built, so that no commit builds it again; what was
    // held for it is given back.
    m_colourTexObj = GXTexObj();
    m_alphaTexObj = GXTexObj();
    m_colourImageData.reset();
    m_alphaImageData.reset();
    m_leftOut = true;
}

const GXTexObj* QGXTexture::GetWiiTexObj() const
{
    return LoadOnDemand() ? &m_colourTexObj : nullptr;
}

const GXTexObj* QGXTexture::GetWiiAlphaTexObj() const
{
    return LoadOnDemand() && m_alphaImageData ? &m_alphaTexObj : nullptr;
}
