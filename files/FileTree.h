#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "files/BasicPath.h"
#include "files/NativePath.h"
#include "files/PlatformFileSystem.h"

#include <cstdint>
#include <functional>
#include <ios>
#include <optional>
#include <set>
#include <string>

class PlatformQuilFile;
class QuilPath;

// One mounted source of files under a root: a host or disc folder, a save
// folder, a pack file. Trees see only paths relative to their root; the file
// system asks several of them in turn (see PlatformFileSystem).
//
// A tree over real folders must answer only for names inside its own folder:
// ".." and "." segments, NUL bytes and links that lead out are not found.
class FileTree
{
public:
    explicit FileTree(const BasicCaseInsensitiveString<>& basePathName) : m_basePathName(basePathName) {}
    virtual ~FileTree() = default;
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;

    virtual const NativePath& GetNativePath() const = 0;
    virtual bool DoesFileExist(const BasicPath<>& path) = 0;
    virtual bool DoesDirectoryExist(const BasicPath<>& path) = 0;
    // Adds each entry's own name (not its path) to the set of its kind; a
    // null set means that kind is not wanted.
    virtual void GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                                      std::set<BasicPath<>>* files) = 0;
    // Calls visit with each entry's own name and whether it is a folder.
    // The default gathers the folder's names first; a tree that can walk
    // its folder in place does, so that listing a folder of a mod's
    // thousands of files holds none of their names at once.
    using EntryVisitor = std::function<void(const std::string& name, bool isDirectory)>;
    virtual void VisitDirectory(const BasicPath<>& directory, const EntryVisitor& visit);
    virtual void InvalidateDirectoryCache() {}
    virtual std::string GetMemoryFile(const BasicPath<>& path) { return std::string(); }
    virtual int64_t GetTimeFileModified(const BasicPath<>& path) = 0;
    // A new file owned by the caller, or null when this tree cannot open it.
    virtual PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode) = 0;
    // 0: the tree has dealt with the request (stop asking); -1: not here.
    // The default deals with every request by reading nothing.
    virtual int ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size);
    // Null pointers are not written.
    virtual void GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                                 unsigned long* size) = 0;
    // The size GetRealFileNameWithStartAndSize tells of the file at the
    // path, or nothing when this tree holds no file there.
    virtual std::optional<unsigned long> FindFileSize(const BasicPath<>& path);
    // The file as a player finds it on this computer, for messages; the
    // default is the root and path text.
    virtual std::string GetNameForMessages(const BasicPath<>& path) const;
    // Why what this tree holds at the path is no file it would open (a
    // folder, a pipe, a device), for messages; empty when it holds a file
    // or nothing there, and by default.
    virtual std::string DescribeNoFile(const BasicPath<>& path) const { return std::string(); }
    virtual bool RemoveFile(const BasicPath<>& path) = 0;
    virtual bool RemoveEmptyDirectory(const BasicPath<>& path) = 0;
    virtual bool MakeSingleDirectory(const BasicPath<>& path) = 0;

    // Told of each file GetFileList hands on, as the game finds it by
    // listing its folder: the disc's tree tells the disc, for its record of
    // the kinds of file read.
    virtual void NoteListed(const BasicPath<>& path) {}

    // Hands each entry under directory whose file name matches the pattern
    // (a whole match of a Perl-syntax regular expression, case-sensitive),
    // stamped with this tree's root, to add. A pattern that does not compile
    // is logged and lists nothing.
    void GetFileList(const BasicPath<>& directory, const std::string& pattern, bool recursive,
                     PlatformFileSystem::FileSearchType type, const std::function<void(const QuilPath&)>& add);
    // Makes the folder and its missing parents; the result of the last step.
    bool MakeDirectory(const BasicPath<>& path);

    const BasicCaseInsensitiveString<>& GetBasePathName() const { return m_basePathName; }
    bool IsWritable() const { return m_isWritable; }
    // Whether its files are the player's own (settings, saves), which a
    // fault in does not end the game: the writable trees, and the save
    // folders even when they cannot be written this session.
    virtual bool HoldsPlayersFiles() const { return m_isWritable; }

protected:
    BasicCaseInsensitiveString<> m_basePathName;
    bool m_isWritable = false;
};
