#include "animation/FrameFileLister.h"

#include "core/StringUtils.h"
#include "files/FileSystem.h"

#include <set>

namespace
{
bool IsAlphaPlaneFrameName(const std::string& name)
{
    static const std::string suffix = "_alpha";
    return name.size() >= suffix.size() && stricmp(name.substr(name.size() - suffix.size()), suffix) == 0;
}
}

const std::vector<QuilPath>& FrameFileLister::ListFrames(const QuilPath& path)
{
    const auto [entry, isNew] = m_frames.try_emplace(path.GetStringVersion());
    std::vector<QuilPath>& frames = entry->second;
    if (!isNew)
        return frames;
    const std::set<QuilPath> listed = theFileSystem->GetFileList(
        path.GetDirectoryPart(), path.GetFileNamePart() + ".*", false, PlatformFileSystem::SEARCH_FILES);
    // One frame may be stored in several image formats; it is still one frame.
    std::set<QuilPath> frameNames;
    for (const QuilPath& file : listed) {
        QuilPath frameName = file.GetExtension().empty() ? file : file.GetWithoutExtension();
        if (!IsAlphaPlaneFrameName(frameName.GetFileNamePart()) && frameNames.insert(frameName).second)
            frames.push_back(std::move(frameName));
    }
    return frames;
}
