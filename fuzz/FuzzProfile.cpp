// libFuzzer target: a profile file from outside. The record scan, then each
// record read by its registered chunk over its subsystem, as at start-up;
// and the same bytes as the list of profiles.
#include "core/Factory.h"
#include "core/SubsystemBaseParent.h"
#include "files/FileSystem.h"
#include "game/results/StatsManager.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "profiles/ProfileChunk.h"
#include "profiles/ProfileManager.h"
#include "profiles/ProfileSystem.h"
#include "profiles/Zarel3ProfileData.h"
#include "sound/SoundSystem2D.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The holders of every subsystem with a registered chunk; a new chunk kind
// adds its holder here.
std::vector<SubsystemBaseParent*> ChunkOwners()
{
    return {&theGameRenderWindow, &theSoundSystem2D, &theZarel3ProfileData, &theStats};
}

SubsystemImplementation* FindImplementation(const std::string& name)
{
    static const std::vector<SubsystemBaseParent*> s_owners = [] {
        // The game's own record reads the display it runs on.
        theVideoSystem.DoCreate();
        theVideoSystem->Startup();
        std::vector<SubsystemBaseParent*> owners = ChunkOwners();
        for (SubsystemBaseParent* owner : owners)
            owner->DoCreate();
        // The stats chunk needs its rank table's owner, and shows numbers in
        // the language's format, read (here: not found) through the files.
        theStats->Startup();
        theFileSystem.DoCreate();
        return owners;
    }();
    for (SubsystemBaseParent* owner : s_owners)
        if (owner->GetSubsystemName() == name)
            return owner->ForceGetImplementation();
    return nullptr;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ProfileSystem::ChunkHeaders headers;
    if (ProfileSystem::ScanChunkHeaders("Fuzz", bytes, headers) != ProfileSystem::SCAN_OF_ANOTHER_VERSION) {
        for (const auto& [name, header] : headers) {
            SubsystemImplementation* implementation = FindImplementation(name);
            const std::unique_ptr<ProfileChunk> chunk(Factory<ProfileChunk>::Create(name));
            if (!implementation || !chunk || chunk->GetVersionNumber() != header.version)
                continue;
            chunk->Initialize(*implementation);
            ProfileSystem::ReadChunkRecord("Fuzz", bytes, name, header, *chunk, *implementation);
        }
    }

    std::string selected;
    ProfileManager::ProfileList profiles;
    ProfileManager::ParseAvailableProfiles(bytes, selected, profiles);
    if (!selected.empty() && !ProfileManager::IsValidProfileName(selected))
        __builtin_trap();
    for (const auto& name : profiles)
        if (!ProfileManager::IsValidProfileName(std::string(name.data(), name.size())))
            __builtin_trap();
    return 0;
}
