#pragma once
// One drawable picture known by name: a colour image and, optionally, a
// separate alpha image, both named without a file extension. The platform
// class owns the device texture; this base finds, reads and hands over the
// images.
//
// Loading has two stages that may run on different threads: reading
// (LoadTextureImage decodes the files into pending images, which also makes
// the size known) and uploading (Load gives the pending images to the
// platform class and frees them). Reading runs on loading threads during a
// registration batch and on any thread that asks for a size; uploading and
// unloading run on the main thread.
//
// Every operation that reads or changes the images, the sizes, the paths or
// the device texture holds the texture's own recursive lock, so a loading
// thread's read and the main thread's upload never overlap. The channel mask
// and the always-load flag are atomic: the texture manager changes them
// under its own lock, and nothing here ever takes that lock while holding
// the texture's (the manager never holds its lock while taking this one).
//
// Textures are made only by the renderer's CreateTexture; each enters the
// texture manager's register in its constructor and leaves it in its
// destructor. The manager deletes the ones left at its shutdown, after the
// loading threads have ended.
#include "core/IntVector2.h"
#include "core/Mutex.h"
#include "core/Vector2.h"
#include "files/QuilPath.h"
#include "graphics/TextureConfiguration.h"

#include <atomic>
#include <optional>
#include <cstdint>
#include <memory>

class ImageData;

class Texture
{
public:
    Texture(const QuilPath& colourPath, const QuilPath& alphaPath, const TextureConfiguration& configuration);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The recorded byte count while the device texture exists, else 0.
    virtual uint32_t GetVidMemBytes() const;
    virtual bool IsValid() const = 0;
    // Whether the device texture exists.
    virtual bool IsLoaded() const = 0;
    // The smallest rectangle of texels (mins to maxs, inclusive) holding
    // every texel that is not fully opaque, so that drawing a picture
    // covers whatever lies under the rest: false while the device texture
    // does not exist or where the platform cannot tell; with no such texel,
    // true and mins greater than maxs. Main thread only.
    virtual bool FindTranslucentTexels(IntVector2& mins, IntVector2& maxs) const { return false; }
    // Called with the colour image each time one has been read or generated.
    virtual void OnTextureImageDataLoaded(ImageData& image) {}
    // Builds the device texture from the image (and the alpha image when not
    // null), honouring the configuration. It may take over the pixel
    // buffers; the caller deletes both images as soon as it returns.
    virtual bool CreatePlatformTexture(ImageData& image, ImageData* alphaImage,
                                       const TextureConfiguration& configuration) = 0;
    virtual void DestroyPlatformTexture() = 0;
    // Builds the device texture as the stand-in (the placeholder's
    // checkerboard), which every texture drawn as it shares: it costs no
    // texture anything of its own but its alpha image, when not null, which
    // the caller deletes as soon as it returns. False when memory cannot
    // hold the one stand-in.
    virtual bool CreateStandInTexture(ImageData* alphaImage, const TextureConfiguration& configuration) = 0;

    // A size of 0 reads the image first; it stays 0 when nothing can be read.
    uint16_t GetWidth() const;
    uint16_t GetHeight() const;
    Vector2 GetSize() const;

    void SetToAlwaysLoad() { m_alwaysLoad = true; }
    bool IsAlwaysLoad() const { return m_alwaysLoad; }
    uint32_t GetRegistrationChannels() const { return m_registrationChannels; }
    // The channel mask may change on a const texture: users hold const
    // pointers and still tell the manager that they want the texture.
    void AddRegistrationChannels(uint32_t channels) const { m_registrationChannels |= channels; }
    void Unregister(uint32_t channels) const { m_registrationChannels &= ~channels; }
    // A mod's picture that its part had no room for is not read again
    // until a new batch of registrations begins; one in place of the
    // game's gives way to the game's own picture or the stand-in meanwhile.
    void ForgetLeftOut();
    // Orders draws so that those of one texture come together. Made from the
    // texture's names, not its address, so that a run draws the same
    // whatever its heap layout.
    size_t GetDrawOrderKey() const { return m_drawOrderKey; }

    // The composite name of the colour and alpha paths. Reading drops an
    // alpha path without a file and adds a found "_alpha" image, so this can
    // differ from the key the texture is registered under.
    QuilPath GetName() const;
    QuilPath GetColourPath() const;
    QuilPath GetAlphaPath() const;
    // The colour file read last, extension included; empty before the first read.
    QuilPath GetLoadedColourPath() const;
    // The colour file's modification time at the last read; 0 before.
    uint64_t GetFileTime() const;
    bool HasPendingImage() const;
    // The lock that guards this texture's images, paths, sizes and device
    // texture, for callers that need several steps to happen together.
    Mutex& GetLoadMutex() const { return m_mutex; }

    // Builds the device texture now, reading the files unless an image is
    // pending; a texture without a readable file gets the placeholder.
    bool Load();
    void Unload();
    // The two halves of a registration commit: drop the device texture of a
    // texture nobody wants, upload one that somebody wants.
    void UnloadBasedOnRegistration();
    void LoadBasedOnRegistration();
    // Frees the pending images of a texture that no channel wants.
    void FreeUnwantedImage();
    // Reads the image files into the pending images; true when a colour
    // image is pending afterwards.
    bool LoadTextureImage();
    // The registration batch's read: only for a wanted texture that is not on
    // the device.
    void LoadTextureImageIfRegistered();

    void HandleSeparateAlphaImage(ImageData& alphaImage);
    // The placeholder as the pending image.
    void CreateMissingTextureImageData();

protected:
    void SetVidMemBytes(uint32_t bytes) { m_vidMemBytes = bytes; }
    // The red line of a texture whose image memory could not hold.
    void ReportTooBig() const;
    // For a mod's picture in place of one of the game's that memory refused
    // once read (its texels, say): builds the game's own picture or the
    // stand-in in its place and names it. False for any other picture, and
    // for one that has given way already.
    bool GiveWayToGamesPicture();
    // The placeholder's pixels: a white-and-blue checkerboard, its squares
    // doubling with the distance from the first pixel, in a magenta frame,
    // 128 x 128.
    static void MakePlaceholderImage(ImageData& image);

private:
    // Whose the colour picture is: the game's (its own file, or a mod's
    // that takes its place: see ReplacedPicture), a mod's, or a mod's in
    // place of one of the game's pictures that keeps more than it did.
    enum class Owner : uint8_t
    {
        Game,
        Mod,
        ModInGamesPlace,
    };

    // Steps 2 to 4 of Load: read or make up the image, upload, free.
    bool Upload();
    // Upload's step 3, in the part of the memory the pending image is the
    // game's or the mods'.
    bool CreateFromPendingImage();
    // The stand-in with the pending alpha image, the game's.
    bool CreateStandIn();
    // LoadTextureImage's reading, which may run the memory out anywhere.
    bool ReadTextureImage();
    // The colour image read: the alpha image beside it is read, and the
    // sizes taken.
    void TakeColourImage(std::unique_ptr<ImageData> image, const QuilPath& found);
    // The alpha image beside the colour image, pending, merged into it
    // where it has no alpha of its own.
    void ReadAlphaImage();
    // Whose the picture of a name given without extension is: that of the
    // file LoadTextureImageData reads.
    static Owner FindOwner(const QuilPath& name);
    // Whether its colour picture is read as a mod's file, under the lock.
    bool IsModPicture();
    bool IsInGamesPlace() { IsModPicture(); return m_owner == Owner::ModInGamesPlace; }
    // A mod's picture in the game's place, left out: the game's own image
    // pending where the data folder holds it (true), else the stand-in's
    // size taken; named the first time its file is.
    bool ReadInGamesPlace();
    void ReadSizeIfUnknown() const;

    // Read without the lock once known: every draw asks for the size.
    std::atomic<uint16_t> m_width = 0;
    std::atomic<uint16_t> m_height = 0;
    uint32_t m_vidMemBytes = 0;
    uint64_t m_fileTime = 0;
    QuilPath m_loadedColourPath;
    // Asked once for the texture's life.
    std::optional<Owner> m_owner;
    // Set and cleared apart from the texture's lock: the manager clears it
    // while it holds its own.
    std::atomic<bool> m_isLeftOut = false;
    QuilPath m_colourPath;
    QuilPath m_alphaPath;
    size_t m_drawOrderKey;
    TextureConfiguration m_configuration;
    std::atomic<bool> m_alwaysLoad = false;
    mutable std::atomic<uint32_t> m_registrationChannels = 0;
    std::unique_ptr<ImageData> m_image;
    std::unique_ptr<ImageData> m_alphaImage;
    mutable Mutex m_mutex;
};
