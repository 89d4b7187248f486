/*
 * Serves a host folder as the console's disc: names become entry numbers, and entry numbers lead
 * to children, lengths and open files. A lookup goes from ConvertPathToEntryNum through LookUp,
 * which matches one path component at a time against cached listings, to AddListedEntry, which
 * settles the number. Reads go through OpenFile, Transfer and CloseFile on a descriptor kept in
 * the caller's record, so their bytes move without the lock. One mutex guards the tables, caches
 * and test settings; the private helpers expect it to be held, except ReadListing, which touches
 * no members.
 */
#include "platform/host/HostDisc.h"

#include "core/BasicCaseInsensitiveString.h"
#include "platform/host/ConfinedFolder.h"
#include "platform/host/DVD.h"
#include "platform/host/HostFolders.h"
#include "platform/host/HostReadKinds.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Names as the disc matches them: ASCII letters whatever their case, every
// other byte as it is.
CaseInsensitiveLess::View Caseless(std::string_view name)
{
    return CaseInsensitiveLess::View(name.data(), name.size());
}

// Only files and folders are on a disc; anything else is not found.
std::optional<bool> IsFolderOnDisc(const fs::path& hostPath)
{
    std::error_code error;
    // The status is that of a link's target, so a link whose target is gone ends as not found.
    const fs::file_status status = fs::status(hostPath, error);
    if (error)
        return std::nullopt;
    if (fs::is_directory(status))
        return true;
    if (fs::is_regular_file(status))
        return false;
    return std::nullopt;
}
}

HostDisc& HostDisc::Get()
{
    static HostDisc disc;
    return disc;
}

fs::path HostDisc::GetDefaultRootFolder()
{
    const char* folder = std::getenv("QUIL_DISC_DIR");
    // A variable that is set but empty counts as not set.
    if (folder && *folder)
        return folder;
    return HostFolders::GetDataFolder().parent_path();
}

HostDisc::HostDisc() : m_readKinds(HostReadKinds::CreateFromEnvironment())
{
    SetRootFolder(GetDefaultRootFolder());
}

HostDisc::~HostDisc() = default;

void HostDisc::SetRootFolder(const fs::path& folder)
{
    std::lock_guard lock(m_mutex);
    // The new folder is made before any table is emptied, so an exception here leaves the old root
    // and its entry numbers in use.
    m_folder = std::make_unique<ConfinedFolder>(folder);
    m_entries.clear();
    m_entryNumbers.clear();
    m_children.clear();
    m_listings.clear();
    m_lookups.clear();
    m_missingKept = 0;
    ++m_rootsSet;
    // The root has to be the first entry: LookUp answers 0 for a path without names, and the empty
    // spelling maps to the same number.
    m_entries.push_back(Entry{"", 0, true});
    m_entryNumbers[""] = 0;
}

int32_t HostDisc::FindOrAddEntry(std::string_view relative, bool isDirectory)
{
    const SystemString name(relative.data(), relative.size());
    // A number is the entry's position in m_entries: with only the root there, the first new name
    // gets 1. A name already known keeps its number and its first isDirectory.
    const auto [found, added] = m_entryNumbers.try_emplace(name, static_cast<int32_t>(m_entries.size()));
    if (added) {
        // A number whose entry could not be made would be given again to
        // the next name: two files under one number.
        try {
            // For "data/a.txt" the slash is at 4, so the name starts at 5; without a slash the
            // name is the whole path.
            const size_t slash = name.rfind('/');
            m_entries.push_back(Entry{name, slash == std::string::npos ? 0 : slash + 1, isDirectory});
        } catch (...) {
            m_entryNumbers.erase(found);
            throw;
        }
    }
    return found->second;
}

// Negative numbers, such as the -1 of a failed lookup, and numbers not given out yet yield null,
// so callers can pass a lookup's result straight in.
const HostDisc::Entry* HostDisc::FindEntry(int32_t entryNum) const
{
    if (entryNum < 0 || static_cast<size_t>(entryNum) >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<size_t>(entryNum)];
}

std::string HostDisc::GetHostPath(const Entry& entry) const
{
    const std::string& root = m_folder->GetPath().native();
    std::string path;
    path.reserve(root.size() + 1 + entry.m_relative.size());
    return path.append(root).append(1, '/').append(entry.m_relative);
}

fs::path HostDisc::GetRootFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_folder->GetPath();
}

int32_t HostDisc::ConvertPathToEntryNum(std::string_view path)
{
    // "/data/a" and "data/a" share one cache key this way, and a path of slashes alone becomes the
    // empty name, which is the root.
    const size_t start = path.find_first_not_of('/');
    const std::string_view relative = start == std::string_view::npos ? std::string_view() : path.substr(start);

    std::lock_guard lock(m_mutex);
    // Loading asks for the same names again and again (is it there, then
    // read it), and for many that are missing; the disc never changes, so
    // each name is worked out once. A name spelt as the disc spells it is
    // its entry's own; only other spellings and missing names are kept,
    // the missing ones up to a bound: a mod's pictures are looked for under
    // several names each (each extension, each alpha plane), and past the
    // bound a missing name costs a search of each of its folders again.
    if (const auto entry = m_entryNumbers.find(relative); entry != m_entryNumbers.end())
        return entry->second;
    const auto known = m_lookups.find(relative);
    if (known != m_lookups.end())
        return known->second;
    const int32_t entryNum = LookUp(relative);
    constexpr std::size_t MISSING_KEPT = 16'384;
    // "DATA/a.txt" or "data//a.txt" found as "data/a.txt" is kept here, since its text differs
    // from the entry's; "data/a.txt" itself is answered by m_entryNumbers the next time.
    const bool isKept = entryNum >= 0 ? std::string_view(FindEntry(entryNum)->m_relative) != relative
                                      : m_missingKept < MISSING_KEPT;
    if (isKept) {
        m_lookups.emplace(SystemString(relative.data(), relative.size()), entryNum);
        m_missingKept += entryNum < 0 ? 1 : 0;
    }
    return entryNum;
}

// Walks the path as LookUp does, gathering the host's spelling. Listings also hold names that are
// neither file nor folder, so such a name still matches here and can be explained; a component
// that matches nothing ends the walk with an empty text.
std::string HostDisc::DescribeNoFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    std::string spelt;
    for (size_t start = path.find_first_not_of('/'); start != std::string::npos && start < path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            const ListedName* name = MatchName(spelt, std::string_view(path).substr(start, slash - start));
            if (!name)
                return std::string();
            spelt += (spelt.empty() ? "" : "/") + std::string(name->name.data(), name->name.size());
        }
        start = slash + 1;
    }
    return m_folder->DescribeNoFile(spelt);
}

int32_t HostDisc::LookUp(std::string_view relative)
{
    // Only names a listing holds are taken, so "." and ".." are never found.
    // The spelling is built in the host's heap: the game looks names up
    // between its own blocks, many of them for a mod's files.
    SystemString spelt;
    fs::file_type type = fs::file_type::none;
    // One link anywhere marks the whole path. In "link/a.txt" the last name is a regular file, yet
    // the path may lead out of the disc and must be resolved as a link is.
    bool throughLink = false;
    for (size_t start = 0; start <= relative.size();) {
        // Without a further slash the component runs to the end. "data//a.txt", 11 characters
        // long, gives the ranges 0 to 4, 5 to 5 and 6 to 11; the empty one is skipped, and start
        // becomes 12, which ends the loop.
        const size_t slash = std::min(relative.find('/', start), relative.size());
        if (slash > start) {
            // A name below a file fails here too: a file cannot be listed, so its listing is empty
            // and nothing matches.
            const ListedName* name = MatchName(spelt, relative.substr(start, slash - start));
            if (!name)
                return -1;
            spelt.append(spelt.empty() ? "" : "/").append(name->name);
            type = name->type;
            throughLink = throughLink || type == fs::file_type::symlink;
        }
        start = slash + 1;
    }
    if (spelt.empty())
        return 0;
    return AddListedEntry(spelt, throughLink ? fs::file_type::symlink : type);
}

int32_t HostDisc::AddListedEntry(std::string_view relative, fs::file_type type)
{
    if (type != fs::file_type::symlink) {
        // Pipes, devices and names whose type could not be told from the listing get no entry.
        if (type != fs::file_type::directory && type != fs::file_type::regular)
            return -1;
        return FindOrAddEntry(relative, type == fs::file_type::directory);
    }
    const auto hostPath = m_folder->Resolve(std::string(relative));
    if (!hostPath)
        return -1;
    const auto isDirectory = IsFolderOnDisc(*hostPath);
    if (!isDirectory)
        return -1;
    // The entry is filed under the resolved path, so names that resolve to one path share one
    // number. A link to the root gives ".", which becomes the empty spelling and thus entry 0.
    const fs::path relativeOnHost = hostPath->lexically_relative(m_folder->GetPath());
    return FindOrAddEntry(relativeOnHost == "." ? std::string() : relativeOnHost.generic_string(), *isDirectory);
}

// The reference stays valid while other folders are added, because a map does not move its
// elements; it ends when SetRootFolder clears the listings.
const HostDisc::Listing& HostDisc::GetListing(std::string_view folderRelative)
{
    if (const auto known = m_listings.find(folderRelative); known != m_listings.end())
        return known->second;
    // Kept only once whole: memory that runs out while a folder is listed
    // must not leave half its names as the folder's for good.
    return m_listings
        .emplace(SystemString(folderRelative.data(), folderRelative.size()),
                 ReadListing(m_folder->GetPath() / folderRelative))
        .first->second;
}

HostDisc::Listing HostDisc::ReadListing(const fs::path& hostFolder)
{
    Listing listing;
    SystemVector<ListedName>& names = listing.names;
    std::error_code error;
    // A folder that cannot be opened gives an empty listing rather than an exception.
    for (fs::directory_iterator entry(hostFolder, error), end; !error && entry != end; entry.increment(error)) {
        // The listing's own types, without asking the host about each name.
        std::error_code typeError;
        // The link test must come first: is_directory and is_regular_file follow links, so a link
        // to a folder would pass as a plain folder and skip the check in AddListedEntry.
        const fs::file_type type = entry->is_symlink(typeError)         ? fs::file_type::symlink
                                   : entry->is_directory(typeError)    ? fs::file_type::directory
                                   : entry->is_regular_file(typeError) ? fs::file_type::regular
                                                                       : fs::file_type::unknown;
        const std::string name = entry->path().filename().string();
        names.push_back({SystemString(name.data(), name.size()), type});
    }
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) { return a.name < b.name; });
    names.shrink_to_fit();
    SystemVector<uint32_t>& byCaselessName = listing.byCaselessName;
    byCaselessName.resize(names.size());
    std::iota(byCaselessName.begin(), byCaselessName.end(), 0u);
    // The names are already in byte order, so comparing positions settles ties by byte order. For
    // "B", "a", "b" at 0, 1, 2 the result is 1, 0, 2.
    std::sort(byCaselessName.begin(), byCaselessName.end(), [&names](uint32_t a, uint32_t b) {
        const auto first = Caseless(names[a].name);
        const auto second = Caseless(names[b].name);
        return first < second || (first == second && a < b);
    });
    return listing;
}

void HostDisc::ListFolders(std::string_view folderRelative)
{
    // A stack of folders still to visit takes the place of recursion, so the depth of the tree
    // does not use up the thread's stack.
    SystemVector<SystemString> folders{SystemString(folderRelative.data(), folderRelative.size())};
    while (!folders.empty()) {
        const SystemString folder = std::move(folders.back());
        folders.pop_back();
        std::unique_lock lock(m_mutex);
        auto known = m_listings.find(folder);
        if (known == m_listings.end()) {
            // Other threads look names up meanwhile, in folders listed before.
            const unsigned int root = m_rootsSet;
            // The path is built while the lock is held, since SetRootFolder may replace m_folder
            // as soon as it is released.
            const fs::path hostFolder = m_folder->GetPath() / folder;
            lock.unlock();
            Listing listing = ReadListing(hostFolder);
            lock.lock();
            // The folders still waiting belong to the old root as well, so the whole walk ends.
            if (m_rootsSet != root)
                return;
            // If another thread listed this folder in the meantime, its listing stays and this one
            // is dropped. The iterator has to be taken again, as the one from before the unlock
            // says only that nothing was there.
            known = m_listings.try_emplace(folder, std::move(listing)).first;
        }
        for (const ListedName& name : known->second.names) {
            // Links are not followed, so a link back to a parent folder cannot keep the walk going
            // for ever. The lock is still held here because the names belong to m_listings.
            if (name.type == fs::file_type::directory)
                folders.push_back(folder.empty() ? name.name : SystemString(folder).append("/").append(name.name));
        }
    }
}

// An exact spelling wins over a match without case. In a folder with "Map.txt" and "map.txt",
// "map.txt" finds itself, while "MAP.TXT" finds "Map.txt", the first in byte order. The pointer
// leads into the cached listing and lasts until the root changes.
const HostDisc::ListedName* HostDisc::MatchName(std::string_view folderRelative, std::string_view name)
{
    const Listing& listing = GetListing(folderRelative);
    const SystemVector<ListedName>& names = listing.names;
    const auto spelt = std::lower_bound(
        names.begin(), names.end(), name,
        [](const ListedName& listed, std::string_view wanted) { return std::string_view(listed.name) < wanted; });
    if (spelt != names.end() && std::string_view(spelt->name) == name)
        return &*spelt;
    // The first in byte order of those that match is the one the console's
    // disc would find.
    const auto first = std::lower_bound(
        listing.byCaselessName.begin(), listing.byCaselessName.end(), Caseless(name),
        [&names](uint32_t listed, CaseInsensitiveLess::View wanted) { return Caseless(names[listed].name) < wanted; });
    // The search gives the first name that is not less than the wanted one, which may be a
    // different name, so equality has to be tested.
    if (first == listing.byCaselessName.end() || Caseless(names[*first].name) != Caseless(name))
        return nullptr;
    return &names[*first];
}

bool HostDisc::IsDirectory(int32_t entryNum) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = FindEntry(entryNum);
    return entry && entry->m_isDirectory;
}

const char* HostDisc::GetName(int32_t entryNum) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = FindEntry(entryNum);
    // The text is used after the lock is released. That works because entries are only appended to
    // a deque, which leaves the existing ones in place; the pointer ends with the next
    // SetRootFolder.
    return entry ? entry->m_relative.c_str() + entry->m_nameStart : nullptr;
}

int32_t HostDisc::GetChild(int32_t entryNum, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    const SystemVector<int32_t>* children = ListChildren(entryNum);
    return children && index < children->size() ? (*children)[index] : -1;
}

const HostDisc::SystemVector<int32_t>* HostDisc::ListChildren(int32_t entryNum)
{
    const Entry* folder = FindEntry(entryNum);
    if (!folder || !folder->m_isDirectory)
        return nullptr;
    const auto known = m_children.find(entryNum);
    if (known != m_children.end())
        return &known->second;
    const std::string folderRelative(folder->m_relative.data(), folder->m_relative.size());
    SystemVector<int32_t> children;
    // AddListedEntry adds to the entries but not to m_listings, so the listing walked here does
    // not change under the loop.
    for (const ListedName& name : GetListing(folderRelative).names) {
        const std::string relative =
            (folderRelative.empty() ? "" : folderRelative + "/") + std::string(name.name.data(), name.name.size());
        const int32_t child = AddListedEntry(relative, name.type);
        // Names that get no entry are left out, so a child's index counts only files and folders
        // and has no gaps.
        if (child >= 0)
            children.push_back(child);
    }
    // Kept only once whole, as the listing is.
    return &m_children.emplace(entryNum, std::move(children)).first->second;
}

int64_t HostDisc::GetFileLength(int32_t entryNum) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = FindEntry(entryNum);
    if (!entry || entry->m_isDirectory)
        return -1;
    struct stat status{};
    // Reads take 32-bit signed offsets and lengths, so a file of 2147483648 bytes or more is
    // refused here, just as OpenFile refuses it.
    if (::stat(GetHostPath(*entry).c_str(), &status) != 0 || status.st_size > INT32_MAX)
        return -1;
    return status.st_size;
}

bool HostDisc::OpenFile(int32_t entryNum, DVDFileInfo* fileInfo)
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = FindEntry(entryNum);
    if (!entry || entry->m_isDirectory)
        return false;
    const int descriptor = ::open(GetHostPath(*entry).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status{};
    // The length is asked of the open descriptor, not of the path, so it belongs to the very file
    // that will be read.
    if (::fstat(descriptor, &status) != 0 || status.st_size > INT32_MAX) {
        ::close(descriptor);
        return false;
    }
    // The record is filled only after every check has passed; on failure it is left as it was. The
    // descriptor placed in it stays open until CloseFile.
    fileInfo->cb = DVDCommandBlock();
    fileInfo->length = static_cast<uint32_t>(status.st_size);
    fileInfo->entryNum = entryNum;
    fileInfo->hostDescriptor = descriptor;
    if (m_readKinds)
        m_readKinds->NoteOpened(entry->m_relative);
    return true;
}

void HostDisc::NoteListed(std::string_view folder, std::string_view path)
{
    if (!m_readKinds)
        return;
    std::lock_guard lock(m_mutex);
    // Notes are made with the mutex held, here as in OpenFile, so that threads do not write to the
    // record at the same time.
    m_readKinds->NoteListed(folder, path);
}

void HostDisc::CloseFile(DVDFileInfo* fileInfo)
{
    if (fileInfo->hostDescriptor >= 0)
        ::close(fileInfo->hostDescriptor);
    // With -1 in place a second close does nothing; otherwise it could close a descriptor number
    // the system has since given to another file.
    fileInfo->hostDescriptor = -1;
}

int32_t HostDisc::Transfer(DVDFileInfo* fileInfo, void* buffer, int32_t length, int32_t offset, int32_t& endState)
{
    const ReadRecord record{fileInfo->entryNum, offset, length};
    // The observer is copied and called after the lock is released, so it may call the disc
    // itself; the mutex is not recursive, and such a call under the lock would hang.
    std::function<void(const ReadRecord&)> observer;
    {
        std::lock_guard lock(m_mutex);
        if (m_isRecordingReads)
            m_readLog.push_back(record);
        observer = m_readObserver;
        // A forced failure is still logged, but it returns before the observer is called and
        // leaves the buffer untouched.
        if (m_failuresLeft > 0) {
            --m_failuresLeft;
            endState = m_failureEndState;
            return DVD_RESULT_FATAL_ERROR;
        }
    }
    if (observer)
        observer(record);

    char* bytes = static_cast<char*>(buffer);
    int32_t done = 0;
    while (done < length) {
        // pread carries its own position, so reads sharing a descriptor do not disturb each other.
        // Widening the offset before adding done keeps the sum from overflowing 32 bits.
        const ssize_t got = ::pread(fileInfo->hostDescriptor, bytes + done, static_cast<size_t>(length - done),
                                    static_cast<off_t>(offset) + done);
        // A signal interrupted the call before any byte moved, so the same range is asked for
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            endState = DVD_STATE_FATAL_ERROR;
            return DVD_RESULT_FATAL_ERROR;
        }
        if (got == 0)
            break;
        done += static_cast<int32_t>(got);
    }
    // For 32 bytes at offset 64 of a 70-byte file, 6 bytes are read, the other 26 become zero, and
    // the result is still 32.
    std::memset(bytes + done, 0, static_cast<size_t>(length - done));
    endState = DVD_STATE_END;
    return length;
}

int32_t HostDisc::GetDriveStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_forcedDriveStatus.value_or(DVD_STATE_END);
}

int32_t HostDisc::GetAsyncBusyPolls() const
{
    std::lock_guard lock(m_mutex);
    return m_asyncBusyPolls;
}

void HostDisc::ForceDriveStatus(int32_t status)
{
    std::lock_guard lock(m_mutex);
    m_forcedDriveStatus = status;
}

void HostDisc::FailNextReads(int count, int32_t endState)
{
    std::lock_guard lock(m_mutex);
    // The count replaces one left from an earlier call; it does not add to it.
    m_failuresLeft = count;
    m_failureEndState = endState;
}

void HostDisc::SetAsyncBusyPolls(int32_t polls)
{
    std::lock_guard lock(m_mutex);
    m_asyncBusyPolls = polls;
}

void HostDisc::SetReadObserver(std::function<void(const ReadRecord&)> observer)
{
    std::lock_guard lock(m_mutex);
    // A read that has already copied the former observer still calls that one.
    m_readObserver = std::move(observer);
}

void HostDisc::RecordReads(bool record)
{
    std::lock_guard lock(m_mutex);
    // Turning the recording off keeps what was logged; ClearReadLog or ResetTestHooks empties it.
    m_isRecordingReads = record;
}

std::vector<HostDisc::ReadRecord> HostDisc::GetReadLog() const
{
    std::lock_guard lock(m_mutex);
    return m_readLog;
}

void HostDisc::ClearReadLog()
{
    std::lock_guard lock(m_mutex);
    m_readLog.clear();
}

void HostDisc::ResetTestHooks()
{
    std::lock_guard lock(m_mutex);
    m_forcedDriveStatus.reset();
    m_failuresLeft = 0;
    m_failureEndState = DVD_STATE_FATAL_ERROR;
    m_asyncBusyPolls = 0;
    m_readObserver = nullptr;
    m_isRecordingReads = false;
    m_readLog.clear();
}
