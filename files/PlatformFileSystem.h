#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/SubsystemImplementation.h"
#include "files/DataSetManifest.h"
#include "files/NativePath.h"
#include "files/QuilPath.h"

#include <cstdint>
#include <functional>
#include <ios>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FileTree;
class PlatformQuilFile;

// All file access goes through here. Each root (base-path name, matched
// without regard to case) maps to a stack of mounted trees, asked newest
// first, so a later tree overrides the files of earlier ones. The trees of
// the empty root serve every root and are asked before the root's own trees
// by existence tests, listings, opens and whole-file reads.
//
// Writing goes only to writable trees: opening for output, removing files
// and making or removing folders pick the root's newest writable tree, and
// fail with a red log line when the root has none.
//
// Trees are mounted on the main thread and on the loading thread while other
// threads look files up, so the tree lists are guarded; a lookup copies the
// trees it needs and asks them outside the lock. Trees are deleted only at
// Shutdown.
class PlatformFileSystem : public SubsystemImplementation
{
public:
    enum FileSearchType
    {
        SEARCH_FILES = 0,
        SEARCH_DIRECTORIES = 1,
        SEARCH_FILES_AND_DIRECTORIES = 2,
    };

    enum BasePathWriteFlag
    {
        BASE_PATH_READ_ONLY = 0,
        BASE_PATH_WRITABLE = 1,
    };

    using FileTreeList = std::list<FileTree*>;

    ~PlatformFileSystem() override;

    void Startup() override {}
    void PostStartup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override {}

    virtual NativePath GetApplicationNativeRootPath() = 0;
    virtual void SetNumberOfSavedFiles(int files, int folders) {}
    virtual FileTree* CreateNativeFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& path,
                                           BasePathWriteFlag writeFlag) = 0;

    // Takes ownership of the tree.
    void AddFileTree(const BasicCaseInsensitiveString<>& basePathName, FileTree* tree);
    // Mounts the pack file at packPath under the root, however much of it
    // could be read.
    void AddPackFile(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& packPath);
    // Mounts every file of the folder (not its sub-folders) whose name
    // matches the pattern, in ascending path order, so a pack that sorts
    // later is asked first. Those the memory cannot hold are left out, the
    // first few named and the rest counted in one line.
    void AddPackFiles(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& directory,
                      const std::string& pattern);
    // Mounts the registered memory pack under the empty root; false when no
    // buffer is registered.
    bool AddMemoryPackIfPresent();
    // A null buffer is ignored; a later call replaces the earlier one. The
    // bytes stay the registrar's and must outlive every read of the pack.
    static void RegisterMemoryPackBuffer(const unsigned char* buffer, int size);
    // Called when the registered bytes are freed, so that they are never
    // mounted afterwards.
    static void ForgetMemoryPackBuffer();

    // The list of the path's root; null when nothing is mounted there. The
    // list may grow while another thread mounts.
    const FileTreeList* FindFileTreeList(const QuilPath& path) const;
    bool DoesFileExist(const QuilPath& path);
    bool DoesDirectoryExist(const QuilPath& path);
    // A folder of the game's data is listed in the mods' part of the
    // memory, while the game tells its files from mods'; a list that part
    // cannot hold holds only the game's own files, and is said to.
    std::set<QuilPath> GetFileList(const QuilPath& directory, const std::string& pattern, bool recursive,
                                   FileSearchType type);
    // The names (without folder) of the files in directory that begin with
    // prefix and end in "." plus extension; both are literal text.
    std::list<std::string> GetListOfFilesBeginningWith(const std::string& prefix, const std::string& extension,
                                                       const QuilPath& directory);
    // A new file owned by the caller, or null. A mode that writes first makes
    // the missing folder, then asks only the root's writable trees.
    PlatformQuilFile* OpenFile(const QuilPath& path, std::ios_base::openmode mode);
    // Always 0; size stays 0 when nothing was read.
    int ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size);
    int64_t GetTimeFileModified(const QuilPath& path);
    // The size of the file a read finds, without reading it; nothing when
    // there is none.
    std::optional<unsigned long> FindFileSize(const QuilPath& path);
    void GetRealFileNameWithStartAndSize(const QuilPath& path, NativePath* file, unsigned long* start,
                                         unsigned long* size);
    FileTree* GetFirstWritableFileTree(const QuilPath& path);
    // Whether a tree of the path's root holds the player's own files.
    bool IsPlayersFile(const QuilPath& path);
    // Names the file for a message to the player: the tree that holds it
    // (or would write it) names it as it is found on this computer.
    std::string GetNameForMessages(const QuilPath& path);
    // Why no tree has a file at the path though one holds something there
    // ("it is a folder, not a file"); empty when nothing is there.
    std::string DescribeNoFile(const QuilPath& path);

    // The data folder's tree, which holds the list of the game's own files:
    // those of the data folder, and the start-up pictures beside it on the
    // disc (read when a file is first asked about, as every other file is; a
    // pack mounted over the data cannot replace it). Without the list, or with a
    // damaged one, no file is told as a mod's.
    void SetManifestTree(FileTree* tree) { m_manifestTree = tree; }
    // Whether the file is a mod's: a file of the game's data that the list
    // does not hold as it is found now (added, or replaced by one of
    // another size). The player's own files are nobody's mod.
    bool IsModFile(const QuilPath& path);
    // Whether the file is one of the game's own: a file of the game's data
    // that the list names, as it is or replaced by a mod; without the list,
    // every file of the game's data.
    bool IsGameFile(const QuilPath& path);
    // One of the game's pictures as the list gives it: its file's size and
    // its pixel size; nothing for a path the list names without one.
    std::optional<DataSetManifest::Picture> FindGamesPicture(const QuilPath& path);
    // Reads the game's own file at a path of its data where a mod's file
    // hides it but the data folder still holds it as the list gives it (a
    // pack over the data); size stays 0 when it does not.
    void ReadGamesOwnFile(const QuilPath& path, std::string& buffer, unsigned int& size);

    bool RemoveFile(const QuilPath& path);
    bool RemoveEmptyDirectory(const QuilPath& path);
    bool MakeDirectory(const QuilPath& path);

private:
    // Newest first.
    std::vector<FileTree*> GetTrees(const BasicCaseInsensitiveString<>& basePathName) const;
    // The shared trees, then the root's.
    std::vector<FileTree*> GetLookupOrder(const QuilPath& path) const;
    // Empty when the pack is mounted, else why it is left out.
    std::string MountPack(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& packPath);
    void ListFiles(const QuilPath& directory, const std::string& pattern, bool recursive, FileSearchType type,
                   const std::function<void(const QuilPath&)>& add);
    // Whether the game's own files in the folder are told from mods' (and
    // the memory the mods' take kept apart from theirs).
    bool IsKeptFromMods(const QuilPath& folder);
    // The file's name in the list: its path in the data folder, or from it;
    // nothing for a root the list does not cover.
    static std::optional<std::string> GetListedName(const QuilPath& path);
    void ReadManifest();
    void DeleteAllTrees();

    std::map<BasicCaseInsensitiveString<>, FileTreeList> m_fileTrees;
    mutable Mutex m_fileTreesMutex;
    FileTree* m_manifestTree = nullptr;
    std::once_flag m_manifestRead;
    DataSetManifest m_manifest;

    static inline const unsigned char* s_memoryPackBufferPtr = nullptr;
    static inline int s_memoryPackBufferSize = 0;
};
