/*
 * Reads a pack's dictionary once into a two-level map, from folder path to names to entries, and
 * then serves lookups, listings and contents from it. Initialize finds the pack's size and calls
 * ReadPack, which moves a Reader through the header and the entries; an entry that passes its
 * checks goes to IndexEntry, and the first that fails ends the reading. Later calls find an entry
 * through GetPackEntry and fetch its bytes through ReadEntry, which locks around ReadAt because
 * the stream has one position. The map is read without the lock, so Initialize must finish before
 * other threads use the tree.
 */
#include "files/PackFile.h"

#include "core/ByteOrder.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/QuilFileBinary.h"
#include "files/StringStreamQuilFile.h"

#include <algorithm>
#include <istream>

// A cursor over the pack that refuses, rather than performs, any read that
// would pass the pack's end.
class PackFile::Reader
{
public:
    Reader(PackFile& pack, uint64_t size) : m_pack(pack), m_size(size) {}

    uint64_t GetSize() const { return m_size; }
    // Cannot wrap below zero: the position starts at 0, and every method that moves it first
    // checks that it stays within the size.
    uint64_t GetRemaining() const { return m_size - m_position; }
    unsigned int GetEntriesRead() const { return m_entriesRead; }
    void CountEntry() { ++m_entriesRead; }

    bool Skip(uint64_t count)
    {
        if (count > GetRemaining())
            return false;
        m_position += count;
        return true;
    }

    bool SeekTo(uint64_t offset)
    {
        // An offset equal to the size is accepted; the next read of a byte is what fails.
        if (offset > m_size)
            return false;
        m_position = offset;
        return true;
    }

    bool ReadU32(uint32_t& value)
    {
        unsigned char bytes[4];
        if (GetRemaining() < 4 || !m_pack.ReadAt(m_position, reinterpret_cast<char*>(bytes), 4))
            return false;
        m_position += 4;
        value = ByteOrder::ReadBig32(bytes);
        return true;
    }

    // The running total of path text and folder keys, held against MAXIMUM_PATH_BYTES by
    // ReadDictionaryEntryVersion0.
    uint64_t GetPathBytesRead() const { return m_pathBytesRead; }
    void CountPathBytes(uint64_t count) { m_pathBytesRead += count; }

    bool ReadText(uint32_t length, std::string& text)
    {
        // Checked before the text is sized, so a damaged length cannot ask for more memory than
        // the pack has bytes left.
        if (length > GetRemaining())
            return false;
        m_pathBytesRead += length;
        text.assign(length, '\0');
        if (length != 0 && !m_pack.ReadAt(m_position, text.data(), length))
            return false;
        m_position += length;
        return true;
    }

    void ReportDamage(const std::string& what) const
    {
        theLog->Printf(Rgba::RED, "PackFile: %s is damaged: %s. The %u entries read before it are kept.",
                       m_pack.GetPackName().c_str(), what.c_str(), m_entriesRead);
    }

private:
    PackFile& m_pack;
    uint64_t m_size;
    uint64_t m_position = 0;
    unsigned int m_entriesRead = 0;
    uint64_t m_pathBytesRead = 0;
};

PackFile::PackFile(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& packPath)
    : FileTree(basePathName),
      m_packPath(packPath),
      m_file(std::make_unique<QuilFileBinary>(packPath, std::ios_base::in))
{
}

// Leaves m_file null. The base Initialize dereferences it and the base ReadAt fails without it, so
// a subclass using this constructor must override both.
PackFile::PackFile(const BasicCaseInsensitiveString<>& basePathName)
    : FileTree(basePathName)
{
}

PackFile::~PackFile()
{
    if (m_file)
        m_file->Close();
}

std::string PackFile::GetPackName() const
{
    return "'" + m_packPath.GetTextForm() + "'";
}

// Separate from the constructor because reading calls the virtual ReadAt and GetPackName, which
// would not reach a subclass's versions while the base is being constructed.
void PackFile::Initialize()
{
    if (!m_file->IsOpen()) {
        theLog->Printf(Rgba::RED, "PackFile: could not open %s; it holds no files.", GetPackName().c_str());
        return;
    }
    theFileSystem->GetRealFileNameWithStartAndSize(m_packPath, &m_nativePath, nullptr, nullptr);

    MutexLock lock(m_mutex);
    std::iostream& stream = m_file->GetStream();
    stream.clear();
    stream.seekg(0, std::ios_base::end);
    const std::streamoff size = stream.tellg();
    // A failed tellg gives -1, which becomes size 0 and is then reported as a pack too short for
    // its header.
    ReadPack(size > 0 ? static_cast<uint64_t>(size) : 0);
}

bool PackFile::ReadAt(uint64_t offset, char* destination, uint64_t count)
{
    if (!m_file || !m_file->IsOpen())
        return false;
    std::iostream& stream = m_file->GetStream();
    // A read that failed before must not spoil this one.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(destination, static_cast<std::streamsize>(count));
    return stream && static_cast<uint64_t>(stream.gcount()) == count;
}

void PackFile::ReadPack(uint64_t packSize)
{
    Reader reader(*this, packSize);
    uint32_t version = 0;
    // The version lies at bytes 8 to 11, and the dictionary offset read next at bytes 12 to 15.
    if (!reader.Skip(8) || !reader.ReadU32(version)) {
        reader.ReportDamage("it is too short for its header");
        return;
    }
    // Random bytes end here too: the pack is named, not silently empty.
    if (version != 0) {
        reader.ReportDamage("its version is " + std::to_string(version) + ", and only version 0 is read");
        return;
    }
    ReadPackVersion0(reader);
}

void PackFile::ReadPackVersion0(Reader& reader)
{
    uint32_t dictionaryOffset = 0;
    if (!reader.ReadU32(dictionaryOffset)) {
        reader.ReportDamage("it is too short for its header");
        return;
    }
    uint32_t count = 0;
    // With a dictionary offset of 100, the count lies at bytes 109 to 112 and the first entry
    // starts at 113.
    if (!reader.SeekTo(dictionaryOffset) || !reader.Skip(9) || !reader.ReadU32(count)) {
        reader.ReportDamage("its dictionary at offset " + std::to_string(dictionaryOffset) +
                            " does not fit in its " + std::to_string(reader.GetSize()) + " bytes");
        return;
    }
    // The count itself is not checked against the pack's size. An entry takes at least 12 bytes,
    // so a count that is too high ends at the first entry that does not fit.
    for (uint32_t i = 0; i < count; ++i) {
        // Reached only after MAXIMUM_ENTRIES entries were indexed; those stay, and a count of
        // exactly that number passes.
        if (i == MAXIMUM_ENTRIES) {
            reader.ReportDamage("its dictionary holds " + std::to_string(count) + " entries, more than the " +
                                std::to_string(MAXIMUM_ENTRIES) + " a pack may hold");
            return;
        }
        if (!ReadDictionaryEntryVersion0(reader))
            return;
    }
    if (!reader.Skip(7))
        reader.ReportDamage("the last 7 bytes of its dictionary are missing");
}

// Reads and checks one entry, and indexes it only after the last check, so a refused entry leaves
// nothing in the dictionary. False tells the caller to stop: the position of the following entry
// can no longer be relied on.
bool PackFile::ReadDictionaryEntryVersion0(Reader& reader)
{
    const std::string entryName = "entry " + std::to_string(reader.GetEntriesRead() + 1);
    uint32_t length = 0;
    std::string path;
    const bool hasLength = reader.ReadU32(length);
    // Splits two failures: a length that fits the pack but breaks the path limit is named here,
    // one that runs past the end below. The subtraction cannot wrap, since bytes are counted only
    // after passing this limit.
    if (hasLength && length <= reader.GetRemaining() && length > MAXIMUM_PATH_BYTES - reader.GetPathBytesRead()) {
        reader.ReportDamage(entryName + " has a path of " + std::to_string(length) + " bytes, past the " +
                            std::to_string(MAXIMUM_PATH_BYTES) + " the paths of a pack may hold together");
        return false;
    }
    if (!hasLength || !reader.ReadText(length, path)) {
        reader.ReportDamage(entryName + " has a path that runs past the end");
        return false;
    }
    uint32_t start = 0;
    uint32_t size = 0;
    if (!reader.ReadU32(start) || !reader.ReadU32(size)) {
        reader.ReportDamage(entryName + " ('" + path + "') is cut short");
        return false;
    }
    // Added in 64 bits: a start of 0xFFFFFFF0 and a size of 0x20 would wrap to 0x10 in 32 bits and
    // seem to fit. ReadEntry relies on this check and does not repeat it.
    if (static_cast<uint64_t>(start) + size > reader.GetSize()) {
        reader.ReportDamage(entryName + " ('" + path + "') names " + std::to_string(size) + " bytes at offset " +
                            std::to_string(start) + ", past the end");
        return false;
    }
    const BasicPath<> groomed(path);
    const std::string& text = groomed.GetAsString();
    // Counts separators, so "a/b/c.txt" has a depth of 2.
    const auto depth = static_cast<size_t>(std::count(text.begin(), text.end(), '/'));
    if (depth > MAXIMUM_FOLDER_DEPTH) {
        reader.ReportDamage(entryName + " ('" + text.substr(0, 32) + "...') lies " + std::to_string(depth) +
                            " folders deep, past the " + std::to_string(MAXIMUM_FOLDER_DEPTH) + " a pack may nest");
        return false;
    }
    // Each folder is keyed by its whole path, so the folders' keys count
    // toward the paths' bytes too.
    const uint64_t folderBytes = GetNewFolderKeyBytes(groomed.GetDirectoryPart());
    if (folderBytes > MAXIMUM_PATH_BYTES - reader.GetPathBytesRead()) {
        reader.ReportDamage(entryName + " ('" + text.substr(0, 32) + "...') has folders whose paths take " +
                            std::to_string(folderBytes) + " bytes more, past the " +
                            std::to_string(MAXIMUM_PATH_BYTES) + " the paths of a pack may hold together");
        return false;
    }
    // The folder bytes must be worked out before IndexEntry runs, because afterwards the folders
    // are in the dictionary and would count as nothing.
    reader.CountPathBytes(folderBytes);
    IndexEntry(groomed, start, size);
    reader.CountEntry();
    return true;
}

// Walks up from the folder to the root and adds the length of each path not yet a key. For
// "a/b/c.txt" in an empty dictionary, "a/b" and "a" cost 3 + 1 = 4 bytes; a second file in "a/b"
// costs none.
uint64_t PackFile::GetNewFolderKeyBytes(const BasicPath<>& directory) const
{
    uint64_t bytes = 0;
    for (BasicPath<> folder = directory; !folder.GetAsString().empty(); folder = folder.GetDirectoryPart()) {
        if (!m_dictionary.contains(folder.GetAsString()))
            bytes += folder.GetAsString().size();
    }
    return bytes;
}

// For "a/b/c.txt" this leaves three listings: "a/b" holding the file c.txt, "a" holding the folder
// b, and the empty root path holding the folder a.
void PackFile::IndexEntry(const BasicPath<>& path, uint32_t start, uint32_t size)
{
    const BasicPath<> directory = path.GetDirectoryPart();

    // Every folder on the way up is listed in its parent; an entry of the
    // same name already there, file or folder, stays.
    for (BasicPath<> folder = directory; !folder.GetAsString().empty();) {
        // The lookup alone creates the folder's listing if it is new.
        m_dictionary[folder.GetAsString()];
        const BasicPath<> parent = folder.GetDirectoryPart();
        m_dictionary[parent.GetAsString()].try_emplace(folder.GetFileNamePart(), PackEntry{true, 0, 0});
        folder = parent;
    }
    // A later entry of the same name wins; its key keeps the first spelling.
    m_dictionary[directory.GetAsString()][path.GetFileNamePart()] = PackEntry{false, start, size};
}

// The pointer leads into the map and stays valid because the dictionary does not change after
// Initialize.
const PackFile::PackEntry* PackFile::GetPackEntry(const BasicPath<>& path) const
{
    const auto directory = m_dictionary.find(path.GetDirectoryPart().GetAsString());
    if (directory == m_dictionary.end())
        return nullptr;
    const auto entry = directory->second.find(path.GetFileNamePart());
    return entry == directory->second.end() ? nullptr : &entry->second;
}

bool PackFile::DoesFileExist(const BasicPath<>& path)
{
    const PackEntry* entry = GetPackEntry(path);
    return entry && !entry->m_isDirectory;
}

bool PackFile::DoesDirectoryExist(const BasicPath<>& path)
{
    const PackEntry* entry = GetPackEntry(path);
    return entry && entry->m_isDirectory;
}

void PackFile::GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                                    std::set<BasicPath<>>* files)
{
    const auto found = m_dictionary.find(directory.GetAsString());
    if (found == m_dictionary.end())
        return;
    // Adds bare names of direct children to whatever the sets already hold. A null set means the
    // caller does not want that kind.
    for (const auto& [name, entry] : found->second) {
        std::set<BasicPath<>>* names = entry.m_isDirectory ? directories : files;
        if (names)
            names->insert(BasicPath<>(name.GetAsString()));
    }
}

bool PackFile::ReadEntry(const BasicPath<>& path, const PackEntry& entry, std::string& out)
{
    MutexLock lock(m_mutex);
    // Clearing and shrinking first asks for the old buffer to be freed before the new one is
    // allocated, so that both need not fit in memory at once.
    out.clear();
    out.shrink_to_fit();
    out.resize(entry.m_size);
    // An empty entry succeeds without touching the pack.
    if (entry.m_size == 0 || ReadAt(entry.m_start, out.data(), entry.m_size))
        return true;
    theLog->Printf(Rgba::RED, "PackFile: could not read '%s' from %s.", path.GetAsString().c_str(),
                   GetPackName().c_str());
    // A failed read hands back no partial bytes.
    out.clear();
    return false;
}

PlatformQuilFile* PackFile::OpenFile(const QuilPath& fullPath, const BasicPath<>& path, std::ios_base::openmode mode)
{
    const PackEntry* entry = GetPackEntry(path);
    if (!entry || entry->m_isDirectory)
        return nullptr;
    std::string bytes;
    if (!ReadEntry(path, *entry, bytes))
        return nullptr;
    // The new file holds its own bytes, so reading it needs neither the pack's stream nor its
    // lock.
    return new StringStreamQuilFile(fullPath, mode & static_cast<std::ios_base::openmode>(0xff), bytes);
}

// Returns -1 for a missing name or a folder, leaving the buffer as it was. A return of 0 means the
// entry exists, not that it was read: after a failed read the buffer is empty and size is 0.
int PackFile::ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size)
{
    size = 0;
    const PackEntry* entry = GetPackEntry(path.GetPath());
    if (!entry || entry->m_isDirectory)
        return -1;
    if (ReadEntry(path.GetPath(), *entry, buffer))
        size = entry->m_size;
    return 0;
}

void PackFile::GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                               unsigned long* size)
{
    const PackEntry* entry = GetPackEntry(path);
    // For a missing name or a folder the outputs are left untouched, so callers should set them
    // beforehand.
    if (!entry || entry->m_isDirectory)
        return;
    NativePath packFile;
    unsigned long packStart = 0;
    theFileSystem->GetRealFileNameWithStartAndSize(m_packPath, &packFile, &packStart, nullptr);
    if (file)
        *file = packFile;
    // The pack may itself start partway into a native file: with the pack at 1000 and the entry at
    // 200 within it, the result is 1200.
    if (start)
        *start = packStart + entry->m_start;
    if (size)
        *size = entry->m_size;
}
