#pragma once
#include "files/FileTree.h"
#include "platform/host/ConfinedFolder.h"

#include <filesystem>
#include <optional>
#include <string>

// A file tree over a folder of the host: the game's data folder, a save
// folder, a test's temporary folder. Writable trees make their folder when
// built.
//
// Names are confined to the folder. A name with a "." or ".." segment, a NUL
// byte, or a path whose links lead outside the folder is simply not found:
// it cannot be tested, listed, opened, written, made or removed. Data files,
// commands and saves may name files, and none of them may reach past the
// folder.
class HostFolderTree : public FileTree
{
public:
    HostFolderTree(const BasicCaseInsensitiveString<>& basePathName, const std::filesystem::path& folder,
                   bool writable);

    const NativePath& GetNativePath() const override { return m_nativePath; }
    bool DoesFileExist(const BasicPath<>& path) override;
    bool DoesDirectoryExist(const BasicPath<>& path) override;
    void GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                              std::set<BasicPath<>>* files) override;
    int64_t GetTimeFileModified(const BasicPath<>& path) override;
    PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode) override;
    int ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size) override;
    std::string GetNameForMessages(const BasicPath<>& path) const override;
    std::string DescribeNoFile(const BasicPath<>& path) const override;
    void GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                         unsigned long* size) override;
    bool RemoveFile(const BasicPath<>& path) override;
    bool RemoveEmptyDirectory(const BasicPath<>& path) override;
    bool MakeSingleDirectory(const BasicPath<>& path) override;

    // The host path of a name inside the folder, or nothing when the name
    // is refused.
    std::optional<std::filesystem::path> Resolve(const BasicPath<>& path) const;

private:
    ConfinedFolder m_folder;
    NativePath m_nativePath;
};
