#pragma once
// The register of every texture, keyed by composite name (the colour path,
// or the colour path + "*" + the alpha path's text), so that every user of a
// picture shares one Texture. Keys order as QuilPath does: root without
// regard to case, then path text byte by byte, so two names that differ
// only in the case of their path text are two textures.
//
// Registration batches decide what is on the device. A loading thread opens
// a batch on a channel (BeginRegistration: every texture forgets that
// channel), names what it needs (GetTextureForName, RegisterTexture: tagged
// with the open channel) and ends it (EndRegistration: reads the images of
// the wanted textures). The main thread then commits: it unloads every
// texture no channel wants (unless always-load) and uploads the others.
// There is one open channel; a second BeginRegistration replaces it, and
// textures named on any thread while a batch is open carry its channel.
//
// Locking: one recursive manager lock guards the register and the open
// channel, and is never held while a texture's own lock is taken: images
// are read and uploaded outside it, under each texture's lock, so loading
// threads decode while the main thread looks textures up, and a lazy load
// on the main thread never waits for a batch. Textures are deleted only at
// Shutdown, after the loading threads have ended, so the pointers taken from
// the register stay valid while they are worked on.
#include "console/QuilCommand.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "files/QuilPath.h"
#include "graphics/TextureConfiguration.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QuilFileText;
class Texture;

class TextureManager : public SubsystemImplementation
{
public:
    // The name of a texture that is not registered.
    static const QuilPath UNKNOWN_TEXTURE_PATH;
    static constexpr const char* DEFAULT_DUMP_FILE_NAME = "textureMemoryDump.txt";

    TextureManager();
    ~TextureManager() override;

    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    // Deletes every texture still registered.
    void Shutdown() override;
    void Update() override {}

    // Null for an empty colour path. A configuration of null means the
    // default one; it is used only when the texture is made.
    Texture* GetTextureForName(const QuilPath& colorPathName, const TextureConfiguration* configuration,
                               bool registerTexture);
    Texture* GetTextureForName(const QuilPath& colorPathName, const QuilPath& alphaPathName,
                               const TextureConfiguration* configuration, bool registerTexture);
    // Tags the texture with the open channel; nothing without a batch.
    void RegisterTexture(const Texture* texture);
    const QuilPath& GetNameForTexture(const Texture* texture) const;
    QuilPath GetCompositeName(const QuilPath& colourPath, const QuilPath& alphaPath) const;
    TextureConfiguration& GetDefaultTextureConfiguration() { return m_defaultConfiguration; }

    // Called by every Texture's constructor and destructor.
    void Manage(const QuilPath& colourPath, const QuilPath& alphaPath, Texture& texture);
    void StopManaging(const Texture& texture);

    void BeginRegistration(uint32_t channel);
    void EndRegistration();
    void CommitRegistration();
    // Closes a batch whose pictures will never be shown (a level refused
    // half built): its channel wants none of them any more, and the images
    // read for them meanwhile are freed rather than left for a commit.
    void AbandonRegistration();
    uint32_t GetRegistrationChannel() const;

    // Whether a mod's picture that memory cannot hold should be named: the
    // first few of a run are; the rest are counted, and the count is told
    // in one line when a batch's registration ends.
    bool ShouldNameModPictureLeftOut();
    // Whether a mod's picture in place of one of the game's, left out, is
    // named: once for each file, however many textures show it; there are
    // at most as many as the game's pictures.
    bool ShouldNamePictureGivingWay(const QuilPath& file);

    // Reloads the textures whose colour file changed since it was read.
    void ReloadTextures();
    void ForceReloadTextures();
    // Writes the loaded textures and the totals of their folders to a file
    // under "Logs". Only a relative name without ".." or a drive is taken.
    void DumpTextureMemoryToFile(const std::string& fileName);

private:
    // Visits the registered textures in key order.
    void ForEachTexture(const std::function<void(Texture*)>& visit);
    void TellModPicturesLeftOut();
    void OuputTextureMemory(const Texture& texture, QuilFileText& file,
                            std::map<QuilPath, uint32_t>& directoryTotals) const;

    QuilCommand m_reloadCommand;
    QuilCommand m_forceReloadCommand;
    QuilCommand m_dumpCommand;
    std::map<QuilPath, Texture*> m_managedTextures;
    TextureConfiguration m_defaultConfiguration;
    uint32_t m_registrationChannel = 0;
    // Counted apart from the lock: a texture asks while it holds its own.
    std::atomic<std::size_t> m_modPicturesNamed = 0;
    std::atomic<std::size_t> m_modPicturesUntold = 0;
    // Asked while a texture holds its own lock: never taken with m_mutex.
    std::set<QuilPath> m_picturesGivingWay;
    Mutex m_picturesGivingWayMutex;
    mutable Mutex m_mutex;
};

extern Subsystem<TextureManager> theTextureManager;
