/*
 * Looks textures up by composite name, has the renderer make the ones not yet known, and walks the
 * register to read, upload, drop or reload them. Lookups tag textures with the open channel, and
 * the batch calls act on those tags: beginning clears them, ending reads, committing unloads and
 * then uploads, abandoning withdraws the channel. Work on images or device textures goes through
 * ForEachTexture, which releases the manager lock before each visit because the visit may take the
 * texture's own lock.
 */
#include "graphics/TextureManager.h"

#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/Factory.h"
#include "core/LogSystem.h"
#include "core/ThreadSystem.h"
#include "files/FileSystem.h"
#include "files/QuilFileText.h"
#include "files/RelativeName.h"
#include "graphics/ImageDataLoadSave.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"

#include <ios>

// Textures are made through theRenderer and file times are asked of theFileSystem, so both must be
// up before a lookup or a reload.
template <>
void SubsystemBase<TextureManager>::SetDependencies()
{
    AddStartupRequirement(theThreadSystem);
    AddStartupRequirement(theRenderer);
    AddStartupRequirement(theFileSystem);
}

Subsystem<TextureManager> theTextureManager("Texture System", UPDATE_QUEUE_SERVICES);

// GetNameForTexture returns a reference, so its answer for an unregistered texture must be an
// object that outlives the call.
const QuilPath TextureManager::UNKNOWN_TEXTURE_PATH;

namespace
{
constexpr const char* TEXTURE_MANAGER_SOURCE = "TextureManager";
} // namespace

TextureManager::TextureManager()
    : m_reloadCommand("ReloadTextures", [this](const std::string&) { ReloadTextures(); }, {},
                      "Reload all out-of-date textures.", ""),
      m_forceReloadCommand("ForceReloadTextures", [this](const std::string&) { ForceReloadTextures(); }, {},
                           "Reload all textures.", ""),
      m_dumpCommand("DumpTextureMemory",
                    [this](const std::string& arguments) { DumpTextureMemoryToFile(arguments); }, {},
                    "Create a file with all the current textures in memory. Given file name is relative to the "
                    "game executable.",
                    "DumpTextureMemory <fileName>")
{
}

// The textures belong to the register only until Shutdown; none is deleted here.
TextureManager::~TextureManager() = default;

void TextureManager::Shutdown()
{
    // Each destructor calls StopManaging, which erases the entry just visited; the walk has
    // already stepped past it. As the walk deletes from the front, that search finds its entry at
    // once.
    ForEachTexture([](Texture* texture) { delete texture; });
    MutexLock lock(m_mutex);
    m_managedTextures.clear();
}

// The register may hold a mod's thousands of textures: it is walked, not
// copied. Each step is taken under the lock and each texture visited
// outside it; the visit may drop the texture it is given from the register,
// and the entry after it stays.
void TextureManager::ForEachTexture(const std::function<void(Texture*)>& visit)
{
    // A map iterator survives insertions and the erasure of other entries, so it can be kept while
    // the lock is released. A visit must not delete any texture but its own, since next may point
    // at that one. A texture added during the walk is visited only if its key sorts after the
    // position already reached.
    std::map<QuilPath, Texture*>::const_iterator next;
    {
        MutexLock lock(m_mutex);
        next = m_managedTextures.begin();
    }
    for (;;) {
        Texture* texture;
        {
            MutexLock lock(m_mutex);
            if (next == m_managedTextures.end())
                return;
            texture = next->second;
            ++next;
        }
        visit(texture);
    }
}

Texture* TextureManager::GetTextureForName(const QuilPath& colorPathName, const TextureConfiguration* configuration,
                                           bool registerTexture)
{
    return GetTextureForName(colorPathName, QuilPath(), configuration, registerTexture);
}

Texture* TextureManager::GetTextureForName(const QuilPath& colorPathName, const QuilPath& alphaPathName,
                                           const TextureConfiguration* configuration, bool registerTexture)
{
    if (colorPathName.IsEmpty())
        return nullptr;
    QUIL_ASSERT(!Factory< ImageDataLoadSave >::IsValidName( colorPathName.GetExtension() ), TEXTURE_MANAGER_SOURCE,
                "Trying to register texture '%s' with an extension, no extensions allowed when referencing data.",
                colorPathName.GetStringVersion().c_str());

    // Held while the texture is made, so two threads naming the same new
    // texture cannot both make it.
    MutexLock lock(m_mutex);
    const auto found = m_managedTextures.find(GetCompositeName(colorPathName, alphaPathName));
    if (found != m_managedTextures.end()) {
        // registerTexture and the configuration matter only for a new texture: one found here is
        // tagged either way. Without an open batch the channel is 0, and adding it changes
        // nothing.
        found->second->AddRegistrationChannels(m_registrationChannel);
        return found->second;
    }
    const TextureConfiguration& chosen = configuration ? *configuration : m_defaultConfiguration;
    // The new texture's constructor calls Manage, which takes m_mutex again on this thread; this
    // works only because the lock is recursive.
    Texture* texture = alphaPathName.IsEmpty() ? theRenderer->CreateTexture(colorPathName, chosen)
                                               : theRenderer->CreateTexture(colorPathName, alphaPathName, chosen);
    if (texture && registerTexture)
        texture->AddRegistrationChannels(m_registrationChannel);
    return texture;
}

void TextureManager::RegisterTexture(const Texture* texture)
{
    if (!texture)
        return;
    MutexLock lock(m_mutex);
    texture->AddRegistrationChannels(m_registrationChannel);
}

// Searches by address, so the cost grows with the register. The reference returned is the map's
// own key and is valid only while the texture stays registered.
const QuilPath& TextureManager::GetNameForTexture(const Texture* texture) const
{
    MutexLock lock(m_mutex);
    for (const auto& [name, registered] : m_managedTextures) {
        if (registered == texture)
            return name;
    }
    return UNKNOWN_TEXTURE_PATH;
}

// Colour a/rock with alpha a/mask gives a/rock*a/mask, while a/rock alone keeps its plain name, so
// one colour picture with different alpha images makes separate textures.
QuilPath TextureManager::GetCompositeName(const QuilPath& colourPath, const QuilPath& alphaPath) const
{
    if (alphaPath.IsEmpty())
        return colourPath;
    return colourPath + "*" + alphaPath.GetStringVersion();
}

void TextureManager::Manage(const QuilPath& colourPath, const QuilPath& alphaPath, Texture& texture)
{
    const QuilPath compositePathName = GetCompositeName(colourPath, alphaPath);
    MutexLock lock(m_mutex);
    QUIL_ASSERT(m_managedTextures.find( compositePathName ) == m_managedTextures.end(), TEXTURE_MANAGER_SOURCE,
                "Trying to register texture '%s' that already exists.", compositePathName.GetStringVersion().c_str());
    // emplace leaves an existing entry as it is, so a second texture under the same name would
    // stay out of the register and be missed by every walk.
    m_managedTextures.emplace(compositePathName, &texture);
}

// Compares addresses because the texture's own name can change once its files are read and may no
// longer match its key. A texture that is not registered is ignored.
void TextureManager::StopManaging(const Texture& texture)
{
    MutexLock lock(m_mutex);
    for (auto it = m_managedTextures.begin(); it != m_managedTextures.end(); ++it) {
        if (it->second == &texture) {
            m_managedTextures.erase(it);
            return;
        }
    }
}

// The lock is held throughout, so no lookup can tag a texture between the channel's opening and
// the clearing of its old tags. Channels are bits: a texture wanted on 2 and 4 (mask 6) keeps 4
// when a batch opens on 2.
void TextureManager::BeginRegistration(uint32_t channel)
{
    MutexLock lock(m_mutex);
    m_registrationChannel = channel;
    for (const auto& [name, texture] : m_managedTextures) {
        texture->Unregister(channel);
        texture->ForgetLeftOut();
    }
}

void TextureManager::EndRegistration()
{
    theLog->Printf("Loading all registered texture images for channel %d...\n", int(GetRegistrationChannel()));
    // The channel stays open while images are read, so textures named meanwhile are still tagged.
    // Closing it afterwards only stops new tagging; the tags stay for the commit.
    ForEachTexture([](Texture* texture) { texture->LoadTextureImageIfRegistered(); });
    TellModPicturesLeftOut();
    theLog->Printf("Done loading all registered texture images.\n");
    MutexLock lock(m_mutex);
    m_registrationChannel = 0;
}

void TextureManager::CommitRegistration()
{
    theLog->Printf("Commiting registered texture data to the graphics hardware...\n");
    // Two full walks, so that every unwanted device texture is gone before the first upload and
    // the old and new sets need not fit in memory together.
    ForEachTexture([](Texture* texture) { texture->UnloadBasedOnRegistration(); });
    ForEachTexture([](Texture* texture) { texture->LoadBasedOnRegistration(); });
    // Uploading frees the pending image, so one still held now occupies memory without being used.
    // It is reported here, not freed.
    ForEachTexture([](Texture* texture) {
        if (texture->HasPendingImage())
            theLog->Printf(Rgba::RED, "Texture '%s' image still loaded after registration.\n",
                           texture->GetColourPath().GetStringVersion().c_str());
    });
    TellModPicturesLeftOut();
    MutexLock lock(m_mutex);
    m_registrationChannel = 0;
}

void TextureManager::AbandonRegistration()
{
    // A build unwinding for want of memory comes here: the walk takes none.
    uint32_t channel;
    {
        MutexLock lock(m_mutex);
        channel = m_registrationChannel;
    }
    ForEachTexture([channel](Texture* texture) {
        // The channel must go first, since the image is freed only when no channel is left.
        // Abandoning channel 1 turns mask 1 into 0 and frees the image; mask 3 becomes 2 and the
        // image stays.
        texture->Unregister(channel);
        texture->FreeUnwantedImage();
    });
    MutexLock lock(m_mutex);
    m_registrationChannel = 0;
}

bool TextureManager::ShouldNameModPictureLeftOut()
{
    constexpr std::size_t NAMED = 8;
    // fetch_add returns the count before the addition: the first eight calls get 0 to 7 and are
    // named, the ninth gets 8 and is counted as untold. The count is not reset between batches.
    if (m_modPicturesNamed.fetch_add(1) < NAMED)
        return true;
    ++m_modPicturesUntold;
    return false;
}

bool TextureManager::ShouldNamePictureGivingWay(const QuilPath& file)
{
    // The game's to hold, whatever part the texture was read in: no more
    // than its own pictures.
    const DataFileMemory::Scope scope("", false, false);
    MutexLock lock(m_picturesGivingWayMutex);
    // second is true only when the file was not in the set yet. The insertion allocates, so the
    // scope above must already be in force.
    return m_picturesGivingWay.insert(file).second;
}

void TextureManager::TellModPicturesLeftOut()
{
    // Reading and zeroing in one step means a picture counted by another thread at this moment
    // goes into the next report and is not lost.
    const std::size_t untold = m_modPicturesUntold.exchange(0);
    if (untold > 0)
        theLog->Printf(Rgba::RED,
                       "WARNING: %zu more of the mods' pictures could not be loaded: the memory the game leaves mods "
                       "cannot hold them.\n",
                       untold);
}

uint32_t TextureManager::GetRegistrationChannel() const
{
    MutexLock lock(m_mutex);
    return m_registrationChannel;
}

void TextureManager::ReloadTextures()
{
    ForEachTexture([](Texture* texture) {
        // Held over the comparison, the unload and the load, so no other thread can read the
        // texture's files in between; the calls below take the same recursive lock again.
        MutexLock lock(texture->GetLoadMutex());
        const int64_t fileTime = theFileSystem->GetTimeFileModified(texture->GetLoadedColourPath());
        // Any difference counts, not just a later time, so a file replaced by an older copy is
        // reloaded too.
        if (uint64_t(fileTime) != texture->GetFileTime()) {
            texture->Unload();
            texture->Load();
        }
    });
}

void TextureManager::ForceReloadTextures()
{
    theEventSystem->Fire("CookAssets", nullptr);
    // All device textures are dropped before the first is rebuilt, where ReloadTextures replaces
    // them one by one. Channels are not consulted, so textures that nobody wants are loaded as
    // well.
    ForEachTexture([](Texture* texture) { texture->Unload(); });
    ForEachTexture([](Texture* texture) { texture->Load(); });
}

void TextureManager::DumpTextureMemoryToFile(const std::string& fileName)
{
    const std::string name = fileName.empty() ? std::string(DEFAULT_DUMP_FILE_NAME) : fileName;
    // The dump's name comes from the console: it must stay inside "Logs".
    if (!IsConfinedRelativeName(name)) {
        theLog->Printf(Rgba::RED,
                       "Texture memory dump file '%s' refused: give a name relative to the logs folder, without "
                       "'..' or a drive.\n",
                       name.c_str());
        return;
    }
    QuilFileText file(QuilPath("Logs", name), std::ios_base::out);
    if (!file.IsOpen()) {
        theLog->Printf(Rgba::RED, "Error creating texture memory dump file '%s'.\n", name.c_str());
        return;
    }
    std::map<QuilPath, uint32_t> directoryTotals;
    ForEachTexture([&](const Texture* texture) { OuputTextureMemory(*texture, file, directoryTotals); });
    for (const auto& [directory, total] : directoryTotals)
        file << directory.GetTextForm() << '\t' << total << QuilFile::endl;
}

void TextureManager::OuputTextureMemory(const Texture& texture, QuilFileText& file,
                                        std::map<QuilPath, uint32_t>& directoryTotals) const
{
    // Keeps the texture from being unloaded between the check and the reading of its size and
    // name.
    MutexLock lock(texture.GetLoadMutex());
    if (!texture.IsLoaded())
        return;
    const uint32_t bytes = texture.GetVidMemBytes();
    file << texture.GetName().GetTextForm() << '\t' << bytes << QuilFile::endl;
    // Adds the bytes to every folder above the picture: 4096 bytes for Art/Walls/Brick go to
    // Art/Walls and again to Art. A folder's total thus includes its subfolders, and adding up the
    // totals would count textures more than once.
    for (QuilPath directory = texture.GetColourPath().GetDirectoryPart(); !directory.IsEmpty();
         directory = directory.GetDirectoryPart())
        directoryTotals[directory] += bytes;
}
