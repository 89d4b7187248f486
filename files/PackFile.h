#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "files/FileTree.h"
#include "files/QuilPath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QuilFileBinary;

// A read-only tree over a pack: many files in one, found through a dictionary
// of their paths. Every number is an unsigned 32-bit big-endian integer:
//     0   8 header bytes (ignored), the version (only 0 is read), the
//         offset of the dictionary
//     at the dictionary offset: 9 bytes (ignored), the entry count, the
//         entries (path length, path bytes, start, size), 7 bytes (ignored)
// The files' bytes lie anywhere else. Paths take either separator and are
// matched without regard to the case of ASCII letters; folders follow from
// the files' paths. The dictionary is read once, by Initialize.
//
// A damaged pack never makes the reader allocate or read beyond the pack:
// each offset, length and count is checked against the pack's size, and the
// first that does not fit ends the dictionary with a red log line naming the
// pack; the entries read before it stay. The dictionary lives in the first
// memory region, so the entries a pack may hold, the folders a path may
// nest and the bytes of their paths (and of their folders' paths, each a
// key of its own) are limited as well: far above what the game's data
// needs, far below what would fill the region.
//
// The pack file stays open for the tree's life. It has one read position,
// guarded by the tree's lock, so threads may read entries at once.
class PackFile : public FileTree
{
public:
    static constexpr uint32_t MAXIMUM_ENTRIES = 16384;
    static constexpr uint32_t MAXIMUM_PATH_BYTES = 1024 * 1024;
    static constexpr size_t MAXIMUM_FOLDER_DEPTH = 64;

    struct PackEntry
    {
        bool m_isDirectory = false;
        uint32_t m_start = 0;
        uint32_t m_size = 0;
    };

    // Opens the pack file; reads nothing yet.
    PackFile(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& packPath);
    ~PackFile() override;

    // Reads the dictionary. Called once, before the tree is mounted.
    virtual void Initialize();

    const NativePath& GetNativePath() const override { return m_nativePath; }
    bool DoesFileExist(const BasicPath<>& path) override;
    bool DoesDirectoryExist(const BasicPath<>& path) override;
    void GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                              std::set<BasicPath<>>* files) override;
    int64_t GetTimeFileModified(const BasicPath<>& path) override { return 0; }
    // A memory file over a copy of the entry, whatever the mode asks.
    PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode) override;
    int ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size) override;
    // The native file that holds the pack, the entry's start within it and
    // its size.
    void GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                         unsigned long* size) override;
    bool RemoveFile(const BasicPath<>& path) override { return false; }
    bool RemoveEmptyDirectory(const BasicPath<>& path) override { return false; }
    bool MakeSingleDirectory(const BasicPath<>& path) override { return false; }

protected:
    // A pack whose bytes a subclass delivers (see ReadAt).
    explicit PackFile(const BasicCaseInsensitiveString<>& basePathName);

    // Null for a missing name.
    const PackEntry* GetPackEntry(const BasicPath<>& path) const;
    void ReadPack(uint64_t packSize);
    // The entry's bytes, read under the lock; false (logged) when they could
    // not all be read.
    bool ReadEntry(const BasicPath<>& path, const PackEntry& entry, std::string& out);

    // Reads count bytes at offset; the callers hold the lock and have checked
    // the range against the pack's size.
    virtual bool ReadAt(uint64_t offset, char* destination, uint64_t count);
    // How the pack is named in log lines.
    virtual std::string GetPackName() const;

private:
    using Directory = std::map<BasicCaseInsensitiveString<>, PackEntry>;

    class Reader;

    void ReadPackVersion0(Reader& reader);
    bool ReadDictionaryEntryVersion0(Reader& reader);
    // The bytes of the keys the folders above an entry would add.
    uint64_t GetNewFolderKeyBytes(const BasicPath<>& directory) const;
    void IndexEntry(const BasicPath<>& path, uint32_t start, uint32_t size);

    QuilPath m_packPath;
    std::unique_ptr<QuilFileBinary> m_file;
    NativePath m_nativePath;
    std::map<BasicCaseInsensitiveString<>, Directory> m_dictionary;
    Mutex m_mutex;
};
