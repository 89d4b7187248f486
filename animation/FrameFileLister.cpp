#include "animation/FrameFileLister.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/ReserveForMods.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"

#include <algorithm>
#include <new>
#include <optional>
#include <set>

namespace
{
bool IsAlphaPlaneFrameName(const std::string& name)
{
    static const std::string suffix = "_alpha";
    return name.size() >= suffix.size() && stricmp(name.substr(name.size() - suffix.size()), suffix) == 0;
}
}

const std::vector<FrameFileLister::Frame>& FrameFileLister::ListFrames(const QuilPath& path)
{
    const auto [entry, isNew] = m_frames.try_emplace(path.GetStringVersion());
    Listing& listing = entry->second;
    const bool isForMods = DataFileMemory::IsReadingModFile();
    // A list the mods' part refused is refused again to the mods' sets that
    // ask for it, without listing the folder anew: a mod's thousands of
    // frames would be matched again for each of its sequences.
    if (listing.m_isRefusedToMods && isForMods)
        throw std::bad_alloc();
    if (!isNew && !listing.m_isRefusedToMods)
        return listing.m_frames;
    // A list the memory could not hold whole is not kept: one refused to a
    // mod's set that asked first is listed anew for the game's own set.
    try {
        listing.m_frames.clear();
        List(path, listing.m_frames);
        listing.m_isRefusedToMods = false;
    } catch (const std::bad_alloc&) {
        listing.m_frames.clear();
        listing.m_frames.shrink_to_fit();
        listing.m_isRefusedToMods = isForMods;
        throw;
    }
    return listing.m_frames;
}

void FrameFileLister::List(const QuilPath& path, std::vector<Frame>& frames)
{
    const std::set<QuilPath> listed = theFileSystem->GetFileList(
        path.GetDirectoryPart(), path.GetFileNamePart() + ".*", false, PlatformFileSystem::SEARCH_FILES);
    // One frame may be stored in several image formats; it is still one
    // frame, and the game's when the game's data set names one of them.
    std::map<QuilPath, bool> names;
    std::size_t leftOut = 0;
    for (const QuilPath& file : listed) {
        const bool isMods = !theFileSystem->IsGameFile(file);
        if (isMods && leftOut > 0) {
            ++leftOut;
            continue;
        }
        try {
            std::optional<DataFileMemory::Scope> scope;
            if (isMods)
                scope.emplace(path.GetStringVersion(), true, false);
            QuilPath name = file.GetExtension().empty() ? file : file.GetWithoutExtension();
            if (IsAlphaPlaneFrameName(name.GetFileNamePart()))
                continue;
            const auto [named, isNewName] = names.try_emplace(std::move(name), isMods);
            named->second = named->second && isMods;
        } catch (const std::bad_alloc&) {
            if (!isMods)
                throw;
            ++leftOut;
        }
    }
    const std::size_t mods = std::count_if(names.begin(), names.end(), [](const auto& name) { return name.second; });
    std::size_t kept = ReserveForMods(frames, names.size() - mods, mods, path.GetStringVersion());
    leftOut += mods - kept;
    // The names move into the list, each staying in the part it was made in.
    for (auto next = names.begin(); next != names.end();) {
        auto node = names.extract(next++);
        if (node.mapped()) {
            if (kept == 0)
                continue;
            --kept;
        }
        frames.push_back({std::move(node.key()), node.mapped()});
    }
    if (leftOut > 0) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "the memory the game leaves mods cannot hold them");
        theLog->Printf(Rgba::RED, "ERROR: %zu of the mods' frames of '%s' are left out: %s.\n", leftOut,
                       path.GetStringVersion().c_str(), why);
    }
}
