#include "platform/host/HostFolderTree.h"

#include "core/LogSystem.h"
#include "files/FStreamQuilFile.h"
#include "files/QuilPath.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
bool HasRefusedSegment(const std::string& text)
{
    size_t start = 0;
    while (start <= text.size()) {
        const size_t slash = text.find('/', start);
        const std::string segment = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "." || segment == "..")
            return true;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return false;
}

bool IsInside(const fs::path& candidate, const fs::path& folder)
{
    auto inner = candidate.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        // A trailing separator shows up as an empty last element.
        if (outer->empty() && std::next(outer) == folder.end())
            return true;
        if (inner == candidate.end() || *inner != *outer)
            return false;
    }
    return true;
}
}

HostFolderTree::HostFolderTree(const BasicCaseInsensitiveString<>& basePathName, const fs::path& folder,
                               bool writable)
    : FileTree(basePathName)
{
    m_isWritable = writable;
    std::error_code error;
    if (writable)
        fs::create_directories(folder, error);
    m_folder = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error)
        m_folder = folder.lexically_normal();
    m_nativePath = NativePath(m_folder.string());
}

std::optional<fs::path> HostFolderTree::Resolve(const BasicPath<>& path) const
{
    const std::string& text = path.GetAsString();
    if (text.empty())
        return m_folder;
    if (text.find('\0') != std::string::npos || fs::path(text).is_absolute() || HasRefusedSegment(text))
        return std::nullopt;
    std::error_code error;
    const fs::path real = fs::weakly_canonical(m_folder / text, error);
    if (error || !IsInside(real, m_folder))
        return std::nullopt;
    return real;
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
    if (!real || !fs::is_directory(*real, error))
        return;
    for (fs::directory_iterator entry(*real, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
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
    if (!writing && !fs::is_regular_file(*real, error))
        return nullptr;
    auto* file = new FStreamQuilFile(fullPath, mode, real->string());
    if (!file->IsOpen()) {
        delete file;
        return nullptr;
    }
    return file;
}

int HostFolderTree::ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size)
{
    if (!DoesFileExist(path.GetPath()))
        return -1;
    size = 0;
    const fs::path real = *Resolve(path.GetPath());
    std::error_code error;
    const auto expected = fs::file_size(real, error);
    std::ifstream stream(real, std::ios_base::binary);
    std::string bytes(error ? 0 : expected, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (error || !stream.is_open() || static_cast<uintmax_t>(stream.gcount()) != expected) {
        theLog->Printf(Rgba::RED, "Could not read all of '%s'.", path.GetTextForm().c_str());
        return 0;
    }
    buffer = std::move(bytes);
    size = static_cast<unsigned int>(buffer.size());
    return 0;
}

void HostFolderTree::GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                                     unsigned long* size)
{
    const auto real = Resolve(path);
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
    if (!m_isWritable || !real || *real == m_folder || !fs::is_directory(*real, error) || !fs::is_empty(*real, error))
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
    return fs::is_directory(*real, error);
}
