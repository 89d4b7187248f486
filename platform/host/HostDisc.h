#pragma once
#include "platform/host/SystemAllocator.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ConfinedFolder;
class HostReadKinds;
struct DVDFileInfo;

// The disc of this PC: a read-only host folder, by default the folder that
// holds the game's data folder (so its "data" is the data folder), or the
// folder named by the environment variable QUIL_DISC_DIR. Entry numbers are
// given out as names are first looked up and stay valid until the root
// changes; entry 0 is the root. A folder's listing is read from the host
// once, as a disc never changes: a test fills its folder before it makes it
// the root.
//
// Tests can make the drive misbehave: force the drive status, make the next
// reads fail with a chosen end state, keep asynchronous reads busy for some
// polls, and record the reads the disc is asked for. Reads are recorded only
// while a test asks for it: a log kept for every read would grow for the
// program's whole life.
class HostDisc
{
public:
    struct ReadRecord
    {
        int32_t entryNum;
        int32_t offset;
        int32_t length;
    };

    static HostDisc& Get();
    static std::filesystem::path GetDefaultRootFolder();

    HostDisc();
    ~HostDisc();
    HostDisc(const HostDisc&) = delete;
    HostDisc& operator=(const HostDisc&) = delete;

    // Forgets every entry number given out so far.
    void SetRootFolder(const std::filesystem::path& folder);
    std::filesystem::path GetRootFolder() const;

    // -1 when the name is not on the disc.
    int32_t ConvertPathToEntryNum(std::string_view path);
    // Why a name that is not on the disc is not, when something of that
    // name is in the folder all the same (a pipe, a device, a link out of
    // it); empty when nothing is there. Names are matched as the disc
    // matches them, whatever the case of their letters.
    std::string DescribeNoFile(const std::string& path);
    bool IsDirectory(int32_t entryNum) const;
    // The folder's entry at the index in the byte order of their names, or
    // -1 past its last, for a file or for an unknown entry: a folder is
    // read entry by entry without a copy of its list.
    int32_t GetChild(int32_t entryNum, std::size_t index);
    // Null for an unknown entry.
    const char* GetName(int32_t entryNum) const;

    // Lists the folder and every folder under it not listed yet, each read
    // from the host without the lock held. A loading thread calls it for the
    // data folder: a mod's folder of a hundred thousand files takes the
    // host a second to list, and a frame of the main thread that looked a
    // name up in it first would take as long. A folder reached through a
    // link is listed when a name in it is first looked up, as before.
    void ListFolders(std::string_view folderRelative);

    // The length that opening a file entry gives, without opening it (the
    // game asks it of many files before it reads them); -1 for a folder, an
    // unknown entry, or a file whose length the host cannot tell.
    int64_t GetFileLength(int32_t entryNum) const;
    // Opens a file entry for reading into the record; false for a folder or
    // an unknown entry.
    bool OpenFile(int32_t entryNum, DVDFileInfo* fileInfo);
    // A file a listing of its folder handed to the game, for the record of
    // the kinds of file read: the listing tree's folder and the file's path
    // in it. Nothing is done without the record.
    void NoteListed(std::string_view folder, std::string_view path);
    void CloseFile(DVDFileInfo* fileInfo);
    // Moves the bytes of a read whose rules were checked: the whole length
    // (zeros past the file's end), or DVD_RESULT_FATAL_ERROR when a forced
    // failure or the host says no. endState tells how the read ended.
    int32_t Transfer(DVDFileInfo* fileInfo, void* buffer, int32_t length, int32_t offset, int32_t& endState);

    int32_t GetDriveStatus() const;
    int32_t GetAsyncBusyPolls() const;

    // Test hooks; ResetTestHooks undoes them all.
    void ForceDriveStatus(int32_t status);
    void FailNextReads(int count, int32_t endState);
    void SetAsyncBusyPolls(int32_t polls);
    // Called during each read, before its bytes move.
    void SetReadObserver(std::function<void(const ReadRecord&)> observer);
    // Off until a test turns it on.
    void RecordReads(bool record);
    std::vector<ReadRecord> GetReadLog() const;
    void ClearReadLog();
    void ResetTestHooks();

private:
    // The table of the disc's files is the console's, outside the game's
    // memory: here it is kept in the C library's heap.
    template <class T>
    using SystemVector = std::vector<T, SystemAllocator<T>>;
    template <class Key, class Value>
    using SystemMap = std::map<Key, Value, TextOrder, SystemAllocator<std::pair<const Key, Value>>>;

    struct Entry
    {
        SystemString m_relative;
        // Where the name starts in the relative path.
        std::size_t m_nameStart;
        bool m_isDirectory;
    };

    struct ListedName
    {
        SystemString name;
        std::filesystem::file_type type; // a link's own type, not its target's
    };

    struct Listing
    {
        // In byte order.
        SystemVector<ListedName> names;
        // The positions of the names in the order of their letters without
        // case, and in byte order among names that differ only in case: a
        // name in another case, or a missing one, is settled by one search
        // rather than a walk over the folder, which made looking up each
        // file of a folder of n cost n².
        SystemVector<uint32_t> byCaselessName;
    };

    int32_t LookUp(std::string_view relative);
    // The entries of a folder, listed on first use; null for anything else.
    // The caller holds the mutex.
    const SystemVector<int32_t>* ListChildren(int32_t entryNum);
    // A folder's names, read from the host on first use.
    const Listing& GetListing(std::string_view folderRelative);
    static Listing ReadListing(const std::filesystem::path& hostFolder);
    // The entry of a listed name: a spelling without links stays inside the
    // disc and its listing says what it names; one through a link (type
    // symlink) must pass the folder's check on links that lead out of it.
    // -1 for anything but a file or a folder.
    int32_t AddListedEntry(std::string_view relative, std::filesystem::file_type type);
    // The entry of a folder spelt as name, or else the first in byte order
    // whose name differs only in the case of ASCII letters, as the console's
    // disc looks names up; null when none does.
    const ListedName* MatchName(std::string_view folderRelative, std::string_view name);
    // Entries are known by their spelling on the host, relative to the root.
    int32_t FindOrAddEntry(std::string_view relative, bool isDirectory);
    const Entry* FindEntry(int32_t entryNum) const;
    std::string GetHostPath(const Entry& entry) const;

    mutable std::mutex m_mutex;
    std::unique_ptr<ConfinedFolder> m_folder;
    std::deque<Entry, SystemAllocator<Entry>> m_entries;
    SystemMap<SystemString, int32_t> m_entryNumbers;
    std::map<int32_t, SystemVector<int32_t>, std::less<>, SystemAllocator<std::pair<const int32_t, SystemVector<int32_t>>>>
        m_children;
    SystemMap<SystemString, Listing> m_listings;
    SystemMap<SystemString, int32_t> m_lookups;
    std::size_t m_missingKept = 0;
    // Counts the roots set, so that a folder listed without the lock is
    // kept only under the root it was read from.
    unsigned int m_rootsSet = 0;
    // Made at the start or never: read without the mutex.
    const std::unique_ptr<HostReadKinds> m_readKinds;

    std::optional<int32_t> m_forcedDriveStatus;
    int m_failuresLeft = 0;
    int32_t m_failureEndState = -1;
    int32_t m_asyncBusyPolls = 0;
    std::function<void(const ReadRecord&)> m_readObserver;
    bool m_isRecordingReads = false;
    std::vector<ReadRecord> m_readLog;
};
