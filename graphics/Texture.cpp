#include "graphics/Texture.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSave.h"
#include "graphics/ReplacedPicture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace
{
constexpr uint16_t MISSING_TEXTURE_SIZE = 128;

// The texture file first, then the other loaders' files.
constexpr const char* IMAGE_EXTENSIONS[] = {"tpl", "jpg", "png", "tga"};

// Finds the image file of a name given without extension, in the order of
// IMAGE_EXTENSIONS, then the name as it stands.
bool LoadTextureImageData(ImageData& out, const QuilPath& name, QuilPath& foundPath)
{
    for (const char* extension : IMAGE_EXTENSIONS) {
        if (LoadImageData(out, name, extension)) {
            foundPath = name + ("." + std::string(extension));
            return true;
        }
    }
    if (LoadImageData(out, name.GetWithoutExtension(), name.GetExtension())) {
        foundPath = name;
        return true;
    }
    return false;
}

QuilPath WithExtension(const QuilPath& name, const char* extension)
{
    return name + ("." + std::string(extension));
}

// A picture of another kind than a texture file where a texture's is
// looked for: this platform's loaders of those kinds read only files given
// to them open (the image tool's), never a texture's by its path. Empty
// when there is none.
QuilPath FindPictureOfAnotherKind(const QuilPath& name)
{
    for (const char* extension : std::span(IMAGE_EXTENSIONS).subspan(1)) {
        const QuilPath file = WithExtension(name, extension);
        if (theFileSystem->DoesFileExist(file))
            return file;
    }
    return QuilPath();
}

// The side of the checkerboard square that holds a pixel whose larger
// coordinate is m: 1 below 8, doubling at 8, 16, 32 and 64.
int CheckerCellSize(int m)
{
    int cell = 1;
    while (8 * cell <= m)
        cell *= 2;
    return cell;
}
} // namespace

Texture::Texture(const QuilPath& colourPath, const QuilPath& alphaPath, const TextureConfiguration& configuration)
    : m_colourPath(colourPath), m_alphaPath(alphaPath),
      m_drawOrderKey(std::hash<std::string>{}(colourPath.GetStringVersion() + '\n' + alphaPath.GetStringVersion())),
      m_configuration(configuration)
{
    theTextureManager->Manage(colourPath, alphaPath, *this);
}

Texture::~Texture()
{
    m_image.reset();
    m_alphaImage.reset();
    theTextureManager->StopManaging(*this);
}

uint32_t Texture::GetVidMemBytes() const
{
    MutexLock lock(m_mutex);
    return IsLoaded() ? m_vidMemBytes : 0;
}

void Texture::ReadSizeIfUnknown() const
{
    MutexLock lock(m_mutex);
    if (m_width == 0 || m_height == 0)
        // The read fills in what the texture already stands for; the size
        // is part of its observable state, not a change to it.
        const_cast<Texture*>(this)->LoadTextureImage();
}

uint16_t Texture::GetWidth() const
{
    if (const uint16_t width = m_width.load(std::memory_order_acquire))
        return width;
    MutexLock lock(m_mutex);
    if (m_width == 0)
        ReadSizeIfUnknown();
    return m_width;
}

uint16_t Texture::GetHeight() const
{
    if (const uint16_t height = m_height.load(std::memory_order_acquire))
        return height;
    MutexLock lock(m_mutex);
    if (m_height == 0)
        ReadSizeIfUnknown();
    return m_height;
}

Vector2 Texture::GetSize() const
{
    return Vector2(float(GetWidth()), float(GetHeight()));
}

QuilPath Texture::GetName() const
{
    MutexLock lock(m_mutex);
    return theTextureManager->GetCompositeName(m_colourPath, m_alphaPath);
}

QuilPath Texture::GetColourPath() const
{
    MutexLock lock(m_mutex);
    return m_colourPath;
}

QuilPath Texture::GetAlphaPath() const
{
    MutexLock lock(m_mutex);
    return m_alphaPath;
}

QuilPath Texture::GetLoadedColourPath() const
{
    MutexLock lock(m_mutex);
    return m_loadedColourPath;
}

uint64_t Texture::GetFileTime() const
{
    MutexLock lock(m_mutex);
    return m_fileTime;
}

bool Texture::HasPendingImage() const
{
    MutexLock lock(m_mutex);
    return m_image != nullptr;
}

bool Texture::Load()
{
    MutexLock lock(m_mutex);
    if (IsLoaded())
        return true;
    return Upload();
}

bool Texture::Upload()
{
    // Memory running out (the second region full of sounds, say) leaves
    // this texture out, named; the game draws on without it.
    try {
        const DataFileMemory::Scope scope(m_colourPath.GetStringVersion(), IsModPicture());
        // A mod's picture its part has no room for is left out, named: a
        // stand-in would take more of that part than the picture. One in
        // place of the game's is drawn as the stand-in where the game's own
        // is not there: the one stand-in costs it nothing.
        if (!m_image && !LoadTextureImage()) {
            if (m_isLeftOut)
                return IsInGamesPlace() && CreateStandIn();
            CreateMissingTextureImageData();
            const QuilPath otherKind = FindPictureOfAnotherKind(m_colourPath);
            if (otherKind.IsEmpty())
                theLog->Printf(Rgba::RED, "WARNING: Could not load image for texture '%s'\n",
                               GetName().GetStringVersion().c_str());
            else
                theLog->Printf(Rgba::RED,
                               "WARNING: Could not load image for texture '%s': '%s' is not a texture file: this "
                               "platform reads only texture files ('.tpl'), made with tools/imagetool\n",
                               GetName().GetStringVersion().c_str(), otherKind.GetStringVersion().c_str());
        }
        return CreateFromPendingImage();
    } catch (const std::bad_alloc&) {
        m_image.reset();
        m_alphaImage.reset();
        if (GiveWayToGamesPicture())
            return true;
        ReportTooBig();
        return false;
    }
}

bool Texture::CreateFromPendingImage()
{
    // The game's own picture read in place of a mod's left out is the
    // game's, texels and all.
    std::optional<DataFileMemory::Scope> gamesOwn;
    if (m_isLeftOut)
        gamesOwn.emplace(WithExtension(m_colourPath, IMAGE_EXTENSIONS[0]).GetStringVersion(), false);
    const bool created = CreatePlatformTexture(*m_image, m_alphaImage.get(), m_configuration);
    m_image.reset();
    m_alphaImage.reset();
    return created;
}

bool Texture::GiveWayToGamesPicture()
{
    MutexLock lock(m_mutex);
    if (m_owner != Owner::ModInGamesPlace || m_isLeftOut)
        return false;
    m_isLeftOut = true;
    DestroyPlatformTexture();
    m_image.reset();
    m_alphaImage.reset();
    if (ReadInGamesPlace()) {
        try {
            return CreateFromPendingImage();
        } catch (const std::bad_alloc&) {
            m_image.reset();
            m_alphaImage.reset();
        }
    }
    return CreateStandIn();
}

bool Texture::CreateStandIn()
{
    const DataFileMemory::Scope gamesOwn(WithExtension(m_colourPath, IMAGE_EXTENSIONS[0]).GetStringVersion(), false);
    const bool created = CreateStandInTexture(m_alphaImage.get(), m_configuration);
    m_alphaImage.reset();
    return created;
}

bool Texture::ReadInGamesPlace()
{
    char why[DataFileMemory::WHY_SIZE];
    DataFileMemory::TellWhyRefused(why, sizeof why);
    const std::optional<ReplacedPicture> replaced =
        ReplacedPicture::Find(WithExtension(m_colourPath, IMAGE_EXTENSIONS[0]));
    if (!replaced)
        return false;
    bool isGamesOwn = false;
    try {
        const DataFileMemory::Scope scope(replaced->GetFile().GetStringVersion(), false);
        auto image = std::make_unique<ImageData>();
        isGamesOwn = replaced->ReadGamesOwn(*image);
        // The stand-in keeps the texture's alpha picture: a map's layer
        // drawn over the balls covers only what its mask says.
        if (isGamesOwn)
            TakeColourImage(std::move(image), replaced->GetFile());
        else
            ReadAlphaImage();
    } catch (const std::bad_alloc&) {
        m_image.reset();
        m_alphaImage.reset();
    }
    if (!isGamesOwn) {
        m_width = replaced->GetWidth();
        m_height = replaced->GetHeight();
        m_vidMemBytes = 0;
    }
    if (theTextureManager->ShouldNamePictureGivingWay(replaced->GetFile()))
        theLog->Printf(Rgba::RED, "WARNING: The mod's picture '%s' in place of the game's is left out: %s; %s is "
                                  "drawn in its place.\n",
                       replaced->GetFile().GetStringVersion().c_str(), why,
                       isGamesOwn ? "the game's own picture" : "a stand-in");
    return isGamesOwn;
}

void Texture::ReportTooBig() const
{
    if (m_owner == Owner::Mod && !theTextureManager->ShouldNameModPictureLeftOut())
        return;
    theLog->Printf(Rgba::RED,
                   "WARNING: Could not load image for texture '%s': it is too big for the game: there is not enough "
                   "memory for it.\n",
                   GetName().GetStringVersion().c_str());
}

void Texture::Unload()
{
    MutexLock lock(m_mutex);
    if (!IsLoaded())
        return;
    DestroyPlatformTexture();
    m_image.reset();
}

void Texture::UnloadBasedOnRegistration()
{
    MutexLock lock(m_mutex);
    if (!m_alwaysLoad && m_registrationChannels == 0 && IsLoaded())
        Unload();
}

void Texture::LoadBasedOnRegistration()
{
    MutexLock lock(m_mutex);
    if ((m_alwaysLoad || m_registrationChannels != 0) && !IsLoaded())
        Upload();
}

void Texture::FreeUnwantedImage()
{
    MutexLock lock(m_mutex);
    if (!m_alwaysLoad && m_registrationChannels == 0) {
        m_image.reset();
        m_alphaImage.reset();
    }
}

void Texture::LoadTextureImageIfRegistered()
{
    MutexLock lock(m_mutex);
    if (m_registrationChannels != 0 && !IsLoaded())
        LoadTextureImage();
}

bool Texture::LoadTextureImage()
{
    MutexLock lock(m_mutex);
    if (m_image)
        return true;
    if (m_isLeftOut)
        return IsInGamesPlace() && ReadInGamesPlace();
    // Memory running out anywhere in the reading (the folder's listing, the
    // file's bytes, the decoding, the alpha picture) leaves this texture
    // out, named; the game draws on without it.
    try {
        const DataFileMemory::Scope scope(m_colourPath.GetStringVersion(), IsModPicture());
        return ReadTextureImage();
    } catch (const std::bad_alloc&) {
        m_image.reset();
        m_alphaImage.reset();
        m_isLeftOut = m_owner.value_or(Owner::Game) != Owner::Game;
        if (m_owner == Owner::ModInGamesPlace)
            return ReadInGamesPlace();
        ReportTooBig();
        return false;
    }
}

void Texture::ForgetLeftOut()
{
    m_isLeftOut = false;
}

// A name that is no mod's is a file of the game's own that is there, or no
// file is anybody's mod: only a mod's name needs asking whether its file is
// there.
Texture::Owner Texture::FindOwner(const QuilPath& name)
{
    for (const char* extension : IMAGE_EXTENSIONS) {
        const QuilPath file = WithExtension(name, extension);
        if (!theFileSystem->IsModFile(file))
            return Owner::Game;
        if (theFileSystem->DoesFileExist(file)) {
            const std::optional<ReplacedPicture> replaced = ReplacedPicture::Find(file);
            if (!replaced)
                return Owner::Mod;
            return replaced->TakesGamesPlace() ? Owner::Game : Owner::ModInGamesPlace;
        }
    }
    return theFileSystem->IsModFile(name) ? Owner::Mod : Owner::Game;
}

bool Texture::IsModPicture()
{
    if (!m_owner)
        m_owner = FindOwner(m_colourPath);
    return *m_owner != Owner::Game;
}

bool Texture::ReadTextureImage()
{
    m_loadedColourPath = m_colourPath;
    auto image = std::make_unique<ImageData>();
    QuilPath found;
    if (!LoadTextureImageData(*image, m_colourPath, found))
        return false;
    TakeColourImage(std::move(image), found);
    return true;
}

void Texture::TakeColourImage(std::unique_ptr<ImageData> image, const QuilPath& found)
{
    m_loadedColourPath = found;
    m_fileTime = uint64_t(theFileSystem->GetTimeFileModified(m_loadedColourPath));
    m_image = std::move(image);
    ReadAlphaImage();
    m_width = m_image->GetWidth();
    m_height = m_image->GetHeight();
    m_vidMemBytes = m_image->GetByteCount();
    OnTextureImageDataLoaded(*m_image);
}

void Texture::ReadAlphaImage()
{
    if (m_alphaPath.IsEmpty())
        m_alphaPath = m_colourPath + "_alpha";
    ImageData alphaImage;
    QuilPath alphaFound;
    if (LoadTextureImageData(alphaImage, m_alphaPath, alphaFound))
        HandleSeparateAlphaImage(alphaImage);
    else
        m_alphaPath = QuilPath();
}

void Texture::HandleSeparateAlphaImage(ImageData& alphaImage)
{
    MutexLock lock(m_mutex);
    const ImageDataType colourType = m_image ? m_image->GetDataType() : IMAGE_DATA_NONE;
    if ((colourType == IMAGE_DATA_GRAY || colourType == IMAGE_DATA_RGB) && alphaImage.GetDataType() < 7) {
        Image merged(*m_image);
        merged.AddAlphaChannel();
        // An empty name makes the merge's messages call the alpha image "Unknown".
        merged.ReplaceAlphaWithImageData(alphaImage, QuilPath("GameDataPath", ""));
        m_image->Swap(merged);
        return;
    }
    m_alphaImage = std::make_unique<ImageData>();
    m_alphaImage->Swap(alphaImage);
}

void Texture::CreateMissingTextureImageData()
{
    MutexLock lock(m_mutex);
    m_image.reset();
    m_alphaImage.reset();
    m_image = std::make_unique<ImageData>();
    MakePlaceholderImage(*m_image);
    m_width = MISSING_TEXTURE_SIZE;
    m_height = MISSING_TEXTURE_SIZE;
    m_vidMemBytes = m_image->GetByteCount();
    OnTextureImageDataLoaded(*m_image);
}

void Texture::MakePlaceholderImage(ImageData& image)
{
    const int size = MISSING_TEXTURE_SIZE;
    uint8_t* pixel = image.Init(uint32_t(size * size * 4), IMAGE_DATA_RGBA, size, size);
    for (int i = 0; i < size * size; ++i, pixel += 4) {
        const int x = i % size;
        const int y = i / size;
        uint8_t r = 255, g = 0, b = 255;
        if (x >= 2 && x < size - 2 && y >= 2 && y < size - 2) {
            const int cell = CheckerCellSize(std::max(x, y));
            const bool white = (x / cell) % 2 == (y / cell) % 2;
            r = g = white ? 255 : 0;
            b = 255;
        }
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = 255;
    }
}
