#pragma once
#include "files/FileTree.h"

// A read-only tree over one folder of the disc: the disc root ("GamePath"),
// its "data" folder and its language folder ("GameDataPath"). Names are the
// tree's folder joined with the relative path, looked up as the disc looks
// them up (without regard to case; nothing outside the disc is found). A
// request to write, remove or make anything is a programming error and ends
// the program through the assertion report.
class WiiDVDFileTree : public FileTree
{
public:
    WiiDVDFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& nativePath);

    const NativePath& GetNativePath() const override { return m_nativePath; }
    bool DoesFileExist(const BasicPath<>& path) override;
    bool DoesDirectoryExist(const BasicPath<>& path) override;
    void GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                              std::set<BasicPath<>>* files) override;
    void VisitDirectory(const BasicPath<>& directory, const EntryVisitor& visit) override;
    int64_t GetTimeFileModified(const BasicPath<>& path) override { return 0; }
    PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode) override;
    // A file that cannot be read whole is logged and gives size 0.
    int ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size) override;
    std::string GetNameForMessages(const BasicPath<>& path) const override;
    std::string DescribeNoFile(const BasicPath<>& path) const override;
    void GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                         unsigned long* size) override;
    std::optional<unsigned long> FindFileSize(const BasicPath<>& path) override;
    bool RemoveFile(const BasicPath<>& path) override;
    bool RemoveEmptyDirectory(const BasicPath<>& path) override;
    bool MakeSingleDirectory(const BasicPath<>& path) override;
    void NoteListed(const BasicPath<>& path) override;

private:
    std::string GetNativeName(const BasicPath<>& path) const;

    NativePath m_nativePath;
    std::string m_folderName;
};
