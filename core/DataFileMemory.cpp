#include "core/DataFileMemory.h"

#include "core/AssertionFailure.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
constexpr std::size_t SHOWN_FILES = 5;
constexpr std::size_t SHOWN_FOLDERS = 3;
// More folders than the game's data has; those past it are not counted.
constexpr std::size_t KEPT_FOLDERS = 64;
constexpr std::size_t NAME_SIZE = 256;
// The tables kept: one per region, and one of the mods' files in the first.
constexpr int TABLES = 3;
constexpr int MODS_TABLE = 2;

struct FileTaken
{
    char name[NAME_SIZE];
    long bytes;
};

struct FolderTaken
{
    char name[NAME_SIZE];
    long bytes;
    int files;
};

struct RunOut
{
    unsigned int count;
    Wii::MemoryRegion region;
    unsigned long size;
    bool hasFile;
    char file[NAME_SIZE];
    long fileBytes;
    // The mods' part of the region's blocks, when that is what was full
    // (else 0), and what they kept then of their part of the small objects.
    long modBlocks;
    long modSmallTaken;
    long modSmallPart;
    // Once the file's reading has ended: what it kept then, as its tables
    // hold it.
    bool isFileDone;
    long fileKept;
};

// Per table, the files that kept the most when they were read, most first.
std::mutex s_largestMutex;
FileTaken s_largest[TABLES][SHOWN_FILES];
// Per table, what the files of each folder kept together: many files of
// one folder (a modder's screens) fill the memory as one large file does.
FolderTaken s_folders[TABLES][KEPT_FOLDERS];
std::atomic<bool> s_isEnding = false;

thread_local DataFileMemory::Scope* s_innermost = nullptr;
thread_local RunOut s_runOut = {};

void CopyName(char* to, std::size_t size, std::string_view from)
{
    const std::size_t length = std::min(from.size(), size - 1);
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

// A file read again keeps the most it took on any reading.
void Record(FileTaken (&largest)[SHOWN_FILES], const char* name, long bytes)
{
    if (bytes <= 0)
        return;
    FileTaken* slot = std::find_if(std::begin(largest), std::end(largest),
                                   [name](const FileTaken& file) { return std::strcmp(file.name, name) == 0; });
    if (slot == std::end(largest))
        slot = std::min_element(std::begin(largest), std::end(largest),
                                [](const FileTaken& a, const FileTaken& b) { return a.bytes < b.bytes; });
    if (bytes <= slot->bytes)
        return;
    std::strcpy(slot->name, name);
    slot->bytes = bytes;
    std::stable_sort(std::begin(largest), std::end(largest),
                     [](const FileTaken& a, const FileTaken& b) { return a.bytes > b.bytes; });
}

std::size_t FolderLength(const char* fileName)
{
    const char* slash = std::strrchr(fileName, '/');
    return slash ? static_cast<std::size_t>(slash - fileName) : 0;
}

bool HoldsFile(const FolderTaken& folder, const char* fileName)
{
    const std::size_t length = FolderLength(fileName);
    return std::strlen(folder.name) == length && std::strncmp(folder.name, fileName, length) == 0;
}

void RecordFolder(FolderTaken (&folders)[KEPT_FOLDERS], const char* fileName, long bytes)
{
    if (bytes <= 0)
        return;
    for (FolderTaken& folder : folders) {
        const bool isFree = folder.files == 0;
        if (isFree) {
            const std::size_t length = FolderLength(fileName);
            std::memcpy(folder.name, fileName, length);
            folder.name[length] = '\0';
        } else if (!HoldsFile(folder, fileName)) {
            continue;
        }
        folder.bytes += bytes;
        ++folder.files;
        return;
    }
}

long KiB(long bytes)
{
    return (bytes + 1023) / 1024;
}

// Appends the formatted text whole, or nothing when it does not fit: a
// description never ends in a cut name.
void Append(char* text, std::size_t size, std::size_t& used, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Append(char* text, std::size_t size, std::size_t& used, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
    if (written >= 0 && used + static_cast<std::size_t>(written) < size)
        used += static_cast<std::size_t>(written);
    text[used] = '\0';
}
}

DataFileMemory::Scope::Scope(std::string_view fileName, bool isModFile, bool isRecorded)
    : m_outer(s_innermost), m_isModFile(isModFile), m_isRecorded(isRecorded)
{
    CopyName(m_name, NAME_SIZE, fileName);
    // The same file's reading within its reading (a texture's pictures
    // within its upload) counts once, as the outer one.
    m_isOuterSameFile = m_outer && std::strcmp(m_outer->m_name, m_name) == 0;
    if (m_isOuterSameFile)
        return;
    if (m_outer)
        m_outer->m_inner = this;
    s_innermost = this;
}

DataFileMemory::Scope::~Scope()
{
    if (m_isOuterSameFile)
        return;
    // Scopes of one thread may end out of order (a reader's file replaced
    // by the next one it opens).
    if (m_inner)
        m_inner->m_outer = m_outer;
    else
        s_innermost = m_outer;
    if (m_outer)
        m_outer->m_inner = m_inner;
    if (m_runOut != 0 && m_runOut == s_runOut.count) {
        s_runOut.isFileDone = true;
        s_runOut.fileKept = m_bytes[s_runOut.region];
    }
    if (!m_isRecorded)
        return;
    std::lock_guard lock(s_largestMutex);
    for (int region = 0; region < 2; ++region) {
        Record(s_largest[region], m_name, m_bytes[region]);
        RecordFolder(s_folders[region], m_name, m_bytes[region]);
    }
    if (m_isModFile) {
        Record(s_largest[MODS_TABLE], m_name, m_bytes[Wii::MEM1]);
        RecordFolder(s_folders[MODS_TABLE], m_name, m_bytes[Wii::MEM1]);
    }
}

bool DataFileMemory::IsReadingModFile()
{
    return s_innermost && s_innermost->m_isModFile;
}

bool DataFileMemory::MayTakeToReport(unsigned long bytes)
{
    // Counted over both regions: what the file was refused in need not be
    // where its reader then takes the bytes to name it.
    return s_innermost && s_innermost->m_isRefused &&
           s_innermost->m_bytes[Wii::MEM1] + s_innermost->m_bytes[Wii::MEM2] + static_cast<long>(bytes) -
                   s_innermost->m_refusedAt <=
               REPORT_BYTES;
}

void DataFileMemory::NoteTaken(Wii::MemoryRegion region, unsigned long bytes)
{
    if (s_innermost)
        s_innermost->m_bytes[region] += static_cast<long>(bytes);
}

void DataFileMemory::NoteGiven(Wii::MemoryRegion region, unsigned long bytes)
{
    if (s_innermost)
        s_innermost->m_bytes[region] -= static_cast<long>(bytes);
}

void DataFileMemory::NoteRunOut(Wii::MemoryRegion region, unsigned long size)
{
    ++s_runOut.count;
    s_runOut.region = region;
    s_runOut.size = size;
    s_runOut.hasFile = s_innermost != nullptr;
    s_runOut.modBlocks = 0;
    s_runOut.isFileDone = false;
    if (s_innermost) {
        std::strcpy(s_runOut.file, s_innermost->m_name);
        s_runOut.fileBytes = s_innermost->m_bytes[region];
        s_innermost->m_runOut = s_runOut.count;
    }
}

void DataFileMemory::NoteModPartFull(Wii::MemoryRegion region, unsigned long size, long blocksPart,
                                     long smallTaken, long smallPart)
{
    NoteRunOut(region, size);
    s_runOut.modBlocks = blocksPart;
    s_runOut.modSmallTaken = smallTaken;
    s_runOut.modSmallPart = smallPart;
    if (s_innermost && !s_innermost->m_isRefused) {
        s_innermost->m_isRefused = true;
        s_innermost->m_refusedAt = s_innermost->m_bytes[Wii::MEM1] + s_innermost->m_bytes[Wii::MEM2];
    }
}

unsigned int DataFileMemory::GetRunOutsOnThisThread()
{
    return s_runOut.count;
}

void DataFileMemory::Describe(char* text, std::size_t size)
{
    std::size_t used = 0;
    text[0] = '\0';
    // Without a note (a request too large to ask for at all) the objects'
    // region, where the files' text and what is built from it live.
    const Wii::MemoryRegion region = s_runOut.count != 0 ? s_runOut.region : Wii::MEM1;
    const bool isModPartFull = s_runOut.count != 0 && s_runOut.modBlocks != 0;
    const int table = isModPartFull ? MODS_TABLE : region;
    if (isModPartFull)
        Append(text, size, used,
               "The mods' files filled the %ld KiB of blocks of MEM%d that the game leaves them (with %ld of its "
               "%ld KiB of small objects)",
               KiB(s_runOut.modBlocks), region + 1,
               // What a refused file took to be named comes past the part:
               // the part is told as full, not as holding more than itself.
               KiB(std::min(s_runOut.modSmallTaken, s_runOut.modSmallPart)), KiB(s_runOut.modSmallPart));
    else
        Append(text, size, used, "The game's data filled the memory");
    if (s_runOut.count != 0) {
        Append(text, size, used, ": MEM%d had no room for %lu bytes", region + 1, s_runOut.size);
        if (s_runOut.hasFile)
            Append(text, size, used, " while '%s' was read (it held %ld KiB when refused)", s_runOut.file,
                   KiB(std::max(s_runOut.fileBytes, 0L)));
    }
    // The file refused counts with what it held then, in place of what its
    // ended reading kept.
    const bool isFileShown = s_runOut.count != 0 && s_runOut.hasFile;
    const long fileBytes = isFileShown ? std::max(s_runOut.fileBytes, 0L) : 0;
    const long fileKept = isFileShown && s_runOut.isFileDone ? std::max(s_runOut.fileKept, 0L) : 0;
    std::lock_guard lock(s_largestMutex);
    FileTaken largest[SHOWN_FILES];
    std::copy(std::begin(s_largest[table]), std::end(s_largest[table]), largest);
    if (isFileShown)
        Record(largest, s_runOut.file, fileBytes);
    char filesHeading[96];
    if (isModPartFull)
        std::snprintf(filesHeading, sizeof filesHeading,
                      "; the mods' files that took the most of it (what each kept, or held when refused): ");
    else
        std::snprintf(filesHeading, sizeof filesHeading,
                      "; the files that took the most of MEM%d (what each kept, or held when refused): ", region + 1);
    for (std::size_t i = 0; i < SHOWN_FILES && largest[i].bytes > 0; ++i)
        Append(text, size, used, "%s'%s' (%ld KiB)", i == 0 ? filesHeading : ", ", largest[i].name,
               KiB(largest[i].bytes));
    struct FolderShown
    {
        const char* name;
        int length;
        long bytes;
        int files;
    };
    FolderShown folders[KEPT_FOLDERS + 1];
    std::size_t count = 0;
    bool isFileCounted = !isFileShown || fileBytes <= 0;
    for (const FolderTaken& folder : s_folders[table]) {
        if (folder.files == 0)
            continue;
        folders[count] = {folder.name, static_cast<int>(std::strlen(folder.name)), folder.bytes, folder.files};
        if (!isFileCounted && HoldsFile(folder, s_runOut.file)) {
            folders[count].bytes += fileBytes - fileKept;
            folders[count].files += s_runOut.isFileDone && fileKept > 0 ? 0 : 1;
            isFileCounted = true;
        }
        ++count;
    }
    // A folder the table has no room for, or that only the file refused
    // has taken of yet.
    if (!isFileCounted)
        folders[count++] = {s_runOut.file, static_cast<int>(FolderLength(s_runOut.file)), fileBytes, 1};
    const std::size_t shown = std::min(count, SHOWN_FOLDERS);
    std::partial_sort(folders, folders + shown, folders + count,
                      [](const FolderShown& a, const FolderShown& b) { return a.bytes > b.bytes; });
    for (std::size_t i = 0; i < shown; ++i) {
        const bool isTop = folders[i].length == 0;
        Append(text, size, used, "%s%s%.*s%s (%d files, %ld KiB)",
               i == 0 ? "; the folders whose files took the most: " : ", ", isTop ? "the top folder" : "'",
               folders[i].length, folders[i].name, isTop ? "" : "/'", folders[i].files, KiB(folders[i].bytes));
    }
}

bool DataFileMemory::TellWhyRefused(char* text, std::size_t size, const char* otherwise)
{
    const bool isModPartFull = s_runOut.count != 0 && s_runOut.modBlocks != 0;
    if (isModPartFull)
        std::snprintf(text, size,
                      "the mods' part of MEM%d is full: the mods' files keep all of the %ld KiB of it that the game "
                      "leaves them",
                      s_runOut.region + 1, KiB(s_runOut.modBlocks));
    else
        std::snprintf(text, size, "%s", otherwise);
    return isModPartFull;
}

void DataFileMemory::EndTheGame(int line, const char* sourceName, const char* what)
{
    s_isEnding = true;
    char description[DESCRIPTION_SIZE];
    Describe(description, sizeof description);
    AssertionFailure(line, sourceName, "ALL BUILDS", "", "%s\n%s.", what, description);
    std::_Exit(1);
}

bool DataFileMemory::IsEndingTheGame()
{
    return s_isEnding;
}

void DataFileMemory::Forget()
{
    std::lock_guard lock(s_largestMutex);
    std::memset(s_largest, 0, sizeof s_largest);
    std::memset(s_folders, 0, sizeof s_folders);
    s_runOut = {};
}
