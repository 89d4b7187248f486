#pragma once
#include "files/FileTree.h"

#include <cstdint>

// A tree over one folder of the console's internal storage: the title's home
// folder ("UserDataPath") and its "Profiles" folder ("ProfileDataPath").
// Files open as WiiNANDQuilFile, read whole at opening and committed in one
// safe write when closed.
//
// Each storage call of the tree is repeated at once while its result means
// busy or out of memory (ShouldTryAgain). Results that mean damaged storage
// throw std::runtime_error; results that mean a programming error end the
// program through the assertion report.
class WiiNANDFileTree : public FileTree
{
public:
    // A writable tree makes its missing folders, one part of the path after
    // the other.
    WiiNANDFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& nativePath, bool writable);

    // Storage trees have no native paths: the assertion report.
    const NativePath& GetNativePath() const override;
    bool DoesFileExist(const BasicPath<>& path) override;
    bool DoesDirectoryExist(const BasicPath<>& path) override;
    void GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                              std::set<BasicPath<>>* files) override;
    int64_t GetTimeFileModified(const BasicPath<>& path) override { return 0; }
    // Always a file object (the caller's), open or not; writing to a tree
    // that is not writable is the assertion report.
    PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode) override;
    std::string GetNameForMessages(const BasicPath<>& path) const override;
    // The host file a storage name stands for, or the name itself.
    static std::string GetNameForMessages(const std::string& storageName);
    std::string DescribeNoFile(const BasicPath<>& path) const override;
    void GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                         unsigned long* size) override;
    bool RemoveFile(const BasicPath<>& path) override;
    bool RemoveEmptyDirectory(const BasicPath<>& path) override;
    bool MakeSingleDirectory(const BasicPath<>& path) override;
    bool HoldsPlayersFiles() const override { return true; }

    // "/" and the tree's folder joined with the path.
    std::string MakeNative(const BasicPath<>& path) const;
    bool ShouldTryAgain(int32_t result) const;

private:
    void MakeFolderChain() const;
    // The type with retries; the last result.
    int32_t GetType(const std::string& name, uint8_t& type) const;
    // Whether the storage can hold an entry of that name at all. A player's
    // file in the save folder can name any file (an include, say); one the
    // storage cannot hold is in no folder of it, where asking the storage
    // about it would be a programming error's call.
    bool CanHold(const BasicPath<>& path) const;

    NativePath m_nativePath;
};
