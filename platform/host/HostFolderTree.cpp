/*
 * Presents a host folder as one of the game's file trees. Operations on files and folders first
 * turn the tree path into a host path through Resolve, and a path the folder refuses is treated as
 * absent. The filesystem calls take error codes, so a failure on the host comes back as false,
 * zero, null or an unfilled result. Writing, removing and making directories also require the tree
 * to be writable.
 */
#include "platform/host/HostFolderTree.h"

#include "core/LogSystem.h"
#include "files/FStreamQuilFile.h"
#include "files/QuilPath.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// A writable tree makes its folder before the folder is resolved.
const fs::path& Prepared(const fs::path& folder, bool writable)
{
    std::error_code error;
    if (writable)
        fs::create_directories(folder, error);
    return folder;
}
}

HostFolderTree::HostFolderTree(const BasicCaseInsensitiveString<>& basePathName, const fs::path& folder,
                               bool writable)
    : FileTree(basePathName), m_folder(Prepared(folder, writable)), m_nativePath(m_folder.GetPath().string())
{
    m_isWritable = writable;
}

std::optional<fs::path> HostFolderTree::Resolve(const BasicPath<>& path) const
{
    return m_folder.Resolve(path.GetAsString());
}

bool HostFolderTree::DoesFileExist(const BasicPath<>& path)
{
    const auto real = Resolve(path);
    std::error_code error;
    return real && fs::is_regular_file(*real, error);
}

bool HostFolderTree::DoesDirectoryExist(const BasicPath<>& path)
{
    const auto real = Resolve(path);
    std::error_code error;
    return real && fs::is_directory(*real, error);
}

void HostFolderTree::GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                                          std::set<BasicPath<>>* files)
{
    const auto real = Resolve(directory);
    std::error_code error;
    // The caller's sets are added to, never cleared, and stay as they are when the directory
    // cannot be listed.
    if (!real || !fs::is_directory(*real, error))
        return;
    // The increment sets the error anew, so trouble with a single entry's type does not end the
    // walk.
    for (fs::directory_iterator entry(*real, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // A link the folder refuses is left out, so the listing offers no name that DoesFileExist
        // or DoesDirectoryExist would then deny.
        if (entry->is_symlink(error) && !Resolve(directory / BasicPath<>(name)))
            continue;
        if (entry->is_directory(error)) {
            if (directories)
                directories->insert(BasicPath<>(name));
        } else if (entry->is_regular_file(error)) {
            if (files)
                files->insert(BasicPath<>(name));
        }
    }
}

int64_t HostFolderTree::GetTimeFileModified(const BasicPath<>& path)
{
    const auto real = Resolve(path);
    std::error_code error;
    if (!real)
        return 0;
    const auto time = fs::last_write_time(*real, error);
    // The count is in ticks of the filesystem's own clock: fit for comparing files with each
    // other, not for reading as a calendar date. Zero stands for a missing file.
    return error ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
}

PlatformQuilFile* HostFolderTree::OpenFile(const QuilPath& fullPath, const BasicPath<>& path,
                                           std::ios_base::openmode mode)
{
    const bool writing = (mode & (std::ios_base::out | std::ios_base::app)) != 0;
    if (writing && !m_isWritable)
        return nullptr;
    const auto real = Resolve(path);
    std::error_code error;
    if (!real || fs::is_directory(*real, error))
        return nullptr;
    // Reading needs a regular file, so a pipe is not opened and waited on. Writing may create the
    // file, so a name that does not exist yet passes.
    if (!writing && !fs::is_regular_file(*real, error))
        return nullptr;
    auto* file = new FStreamQuilFile(fullPath, mode, real->string());
    if (!file->IsOpen()) {
        delete file;
        return nullptr;
    }
    return file;
}

// Returns -1 only when there is no such file, leaving size untouched. A failed read is logged and
// returns 0 with size 0 and the buffer unchanged, so callers have to look at size as well.
int HostFolderTree::ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size)
{
    if (!DoesFileExist(path.GetPath()))
        return -1;
    size = 0;
    const fs::path real = *Resolve(path.GetPath());
    std::error_code error;
    const auto expected = fs::file_size(real, error);
    std::ifstream stream(real, std::ios_base::binary);
    // On an error file_size returns the largest value of its type, which must not become the size
    // of the buffer.
    std::string bytes(error ? 0 : expected, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The count read is compared too, since a file can shrink after its size was taken.
    if (error || !stream.is_open() || static_cast<uintmax_t>(stream.gcount()) != expected) {
        theLog->Printf(Rgba::RED, "Could not read all of '%s'.", path.GetTextForm().c_str());
        return 0;
    }
    buffer = std::move(bytes);
    size = static_cast<unsigned int>(buffer.size());
    return 0;
}

std::string HostFolderTree::GetNameForMessages(const BasicPath<>& path) const
{
    // The path is joined without Resolve, so a message can also name a file that is missing or
    // refused.
    return (m_folder.GetPath() / path.GetAsString()).string();
}

std::string HostFolderTree::DescribeNoFile(const BasicPath<>& path) const
{
    return m_folder.DescribeNoFile(path.GetAsString());
}

void HostFolderTree::GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                                     unsigned long* size)
{
    const auto real = Resolve(path);
    // An unresolved path leaves all outputs as they were, so callers should set them beforehand.
    if (!real)
        return;
    std::error_code error;
    if (file)
        *file = NativePath(real->string());
    if (start)
        *start = 0;
    if (size) {
        const auto bytes = fs::file_size(*real, error);
        *size = error ? 0 : static_cast<unsigned long>(bytes);
    }
}

bool HostFolderTree::RemoveFile(const BasicPath<>& path)
{
    const auto real = Resolve(path);
    std::error_code error;
    if (!m_isWritable || !real || !fs::is_regular_file(*real, error))
        return false;
    return fs::remove(*real, error);
}

bool HostFolderTree::RemoveEmptyDirectory(const BasicPath<>& path)
{
    const auto real = Resolve(path);
    std::error_code error;
    // The tree's own folder is not removed even when empty, since every other operation resolves
    // against it.
    if (!m_isWritable || !real || *real == m_folder.GetPath() || !fs::is_directory(*real, error) ||
        !fs::is_empty(*real, error))
        return false;
    return fs::remove(*real, error);
}

bool HostFolderTree::MakeSingleDirectory(const BasicPath<>& path)
{
    const auto real = Resolve(path);
    std::error_code error;
    if (!m_isWritable || !real)
        return false;
    fs::create_directory(*real, error);
    // Success means that the directory is there afterwards, so one that already existed counts.
    // Missing parents are not made, and the result is then false.
    return fs::is_directory(*real, error);
}
