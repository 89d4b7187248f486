/*
 * Turns paths of the tree into absolute storage names and runs lookups, listings, openings and
 * removals on them through the NAND calls. An operation builds its name with MakeNative, makes the
 * call through WithRetries, and acts on the last result. ShouldTryAgain decides which results come
 * back at all, so the operations handle only the ones it lets through. Log messages take their
 * names from GetNameForMessages, which looks up the host file behind a storage name. File contents
 * are not touched here: OpenFile passes them on to WiiNANDQuilFile.
 */
#include "platform/wii/WiiNANDFileTree.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "platform/host/ConfinedFolder.h"
#include "platform/host/HostNAND.h"
#include "platform/host/NAND.h"
#include "platform/wii/WiiNANDQuilFile.h"

#include <stdexcept>
#include <vector>

namespace
{
// Makes the call at least once and repeats it with neither a pause nor a limit. Only the last
// result is returned, so whatever the call wrote through its captured references counts only
// together with that result. What ShouldTryAgain throws passes straight through to the caller.
template <class StorageCall>
int32_t WithRetries(const WiiNANDFileTree& tree, StorageCall call)
{
    int32_t result;
    do {
        result = call();
    } while (tree.ShouldTryAgain(result));
    return result;
}
}

WiiNANDFileTree::WiiNANDFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& nativePath,
                                 bool writable)
    : FileTree(basePathName), m_nativePath(nativePath)
{
    // The flag is inherited, so it cannot stand in the initializer list. OpenFile checks it before
    // a file is opened for output.
    m_isWritable = writable;
    if (writable)
        MakeFolderChain();
}

// Makes each parent before its child, as a folder can only be created inside one that exists. For
// "title/data" the names tried are "/title" and then "/title/data".
void WiiNANDFileTree::MakeFolderChain() const
{
    const std::string text = m_nativePath.GetAsString();
    std::string name;
    size_t start = 0;
    while (start < text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos)
            slash = text.size();
        // Empty parts from a leading, doubled or trailing slash are skipped: "a//b" gives "/a" and
        // "/a/b".
        if (slash > start) {
            name += "/" + text.substr(start, slash - start);
            uint8_t type = 0;
            // A name that is already there is left alone, whatever its type.
            if (NANDGetType(name.c_str(), &type) == NAND_RESULT_NOT_FOUND)
                NANDCreateDir(name.c_str(), WiiNANDQuilFile::STORAGE_PERMISSIONS, 0);
        }
        start = slash + 1;
    }
}

std::string WiiNANDFileTree::MakeNative(const BasicPath<>& path) const
{
    return "/" + (m_nativePath / NativePath(path)).GetAsString();
}

// Sorts a result into a final answer (false), a passing condition (true), or one that does not
// return. The QUIL_FAIL cases have no break because the assertion report ends the program; without
// that they would fall into the next case.
bool WiiNANDFileTree::ShouldTryAgain(int32_t result) const
{
    switch (result) {
    case NAND_RESULT_OK:
    case NAND_RESULT_ACCESS_DENIED:
    case NAND_RESULT_EXISTS:
    // Full storage is a final answer, since repeating the call would free nothing.
    case NAND_RESULT_NO_MORE_BLOCKS:
    case NAND_RESULT_NO_MORE_INODES:
    case NAND_RESULT_NOT_FOUND:
    case NAND_RESULT_NOT_EMPTY:
        return false;
    case NAND_RESULT_OUT_OF_MEMORY:
    case NAND_RESULT_BUSY:
        return true;
    case NAND_RESULT_CORRUPT:
    case NAND_RESULT_UNCORRECTABLE:
    case NAND_RESULT_AUTHENTICATION:
        // This leaves through WithRetries, so the operation that made the call reaches neither its
        // own log line nor its return value.
        throw std::runtime_error("Fatal Wii NAND error");
    case NAND_RESULT_INVALID:
        QUIL_FAIL("WiiNANDFileTree", "Invalid function call to Wii NAND");
    case NAND_RESULT_TOO_MANY_OPEN_FILES:
        QUIL_FAIL("WiiNANDFileTree", "Too many open Wii NAND files");
    case NAND_RESULT_STILL_OPEN:
        QUIL_FAIL("WiiNANDFileTree", "Wii NAND file is still open");
    case NAND_RESULT_FATAL:
        QUIL_FAIL("WiiNANDFileTree", "Fatal Wii NAND error");
    default:
        QUIL_FAIL("WiiNANDFileTree", "Unknown Wii NAND error");
    }
}

// The type counts only when the result is NAND_RESULT_OK; callers set it to 0 beforehand.
int32_t WiiNANDFileTree::GetType(const std::string& name, uint8_t& type) const
{
    return WithRetries(*this, [&] { return NANDGetType(name.c_str(), &type); });
}

const NativePath& WiiNANDFileTree::GetNativePath() const
{
    QUIL_FAIL("WiiNANDFileTree", "Cannot get native paths on a NAND tree");
}

// The console's storage names mean nothing to a player on a PC: the file in
// the save folder does.
std::string WiiNANDFileTree::GetNameForMessages(const BasicPath<>& path) const
{
    return GetNameForMessages(MakeNative(path));
}

// Static, so that WiiNANDQuilFile can name its file without having a tree. A name that resolves to
// no host path is returned unchanged, so a message still names something.
std::string WiiNANDFileTree::GetNameForMessages(const std::string& storageName)
{
    const HostNAND::Location location = HostNAND::Get().Resolve(storageName.c_str());
    if (location.result != NAND_RESULT_OK || location.hostPath.empty())
        return storageName;
    return location.hostPath.string();
}

// An empty answer means that the name has no host path to describe.
std::string WiiNANDFileTree::DescribeNoFile(const BasicPath<>& path) const
{
    const HostNAND::Location location = HostNAND::Get().Resolve(MakeNative(path).c_str());
    if (location.result != NAND_RESULT_OK || location.hostPath.empty())
        return std::string();
    return ConfinedFolder::DescribeNoFileAt(location.hostPath);
}

// Only NAND_RESULT_INVALID refuses the name. Any other failure to resolve it is left for the
// storage call that follows to report.
bool WiiNANDFileTree::CanHold(const BasicPath<>& path) const
{
    if (HostNAND::Get().Resolve(MakeNative(path).c_str()).result != NAND_RESULT_INVALID)
        return true;
    theLog->Printf(Rgba::YELLOW, "'%s' is no name the save storage can hold: at most %d characters a name.\n",
                   path.GetAsString().c_str(), static_cast<int>(NAND_MAX_NAME));
    return false;
}

bool WiiNANDFileTree::DoesFileExist(const BasicPath<>& path)
{
    uint8_t type = 0;
    // CanHold has to come first: a name the storage calls invalid would make GetType end in the
    // assertion report instead of answering false.
    return CanHold(path) && GetType(MakeNative(path), type) == NAND_RESULT_OK && type == NAND_TYPE_FILE;
}

bool WiiNANDFileTree::DoesDirectoryExist(const BasicPath<>& path)
{
    uint8_t type = 0;
    return CanHold(path) && GetType(MakeNative(path), type) == NAND_RESULT_OK && type == NAND_TYPE_DIRECTORY;
}

// Asks storage twice, first for the number of entries and then for their names, and looks up the
// type of each name to choose its set. Entries are added to what the sets already hold, and a
// failed listing adds nothing.
void WiiNANDFileTree::GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                                           std::set<BasicPath<>>* files)
{
    const std::string name = MakeNative(directory);
    // A file where the folder should be (which a player can put in this
    // PC's save folder) holds nothing; listing it would be an invalid call.
    uint8_t type = 0;
    if (GetType(name, type) == NAND_RESULT_OK && type != NAND_TYPE_DIRECTORY) {
        theLog->Printf(Rgba::RED, "ERROR: '%s' is not a folder; nothing in it is read.\n",
                       GetNameForMessages(name).c_str());
        return;
    }
    // A missing folder passes the check above as well and is told apart here. With a null name
    // buffer the call only counts.
    uint32_t count = 0;
    int32_t result = WithRetries(*this, [&] { return NANDReadDir(name.c_str(), nullptr, &count); });
    if (result == NAND_RESULT_NOT_FOUND) {
        theLog->Printf("WiiNANDFileTree : Tried to get contents of nonexistent directory: %s",
                       GetNameForMessages(name).c_str());
        return;
    }
    if (result != NAND_RESULT_OK) {
        theLog->Printf("WiiNANDFileTree : Error getting contents of directory: %s", GetNameForMessages(name).c_str());
        return;
    }
    if (count == 0)
        return;

    // Names lie in slots of equal size, and the total is rounded up to a multiple of 32: 39 bytes
    // become 64.
    std::vector<char> names((count * NAND_LISTING_STRIDE + 31) / 32 * 32, '\0');
    result = WithRetries(*this, [&] { return NANDReadDir(name.c_str(), names.data(), &count); });
    if (result != NAND_RESULT_OK) {
        theLog->Printf("WiiNANDFileTree : Error getting contents of directory: %s", GetNameForMessages(name).c_str());
        return;
    }
    // The loop runs to the count as it stands after the second call.
    for (uint32_t i = 0; i < count; ++i) {
        const std::string entry(&names[i * NAND_LISTING_STRIDE]);
        uint8_t type = 0;
        // One entry that cannot be looked up is logged and skipped, so the others are still
        // listed.
        if (GetType(MakeNative(directory / BasicPath<>(entry)), type) != NAND_RESULT_OK) {
            theLog->Printf("WiiNANDFileTree : Error getting contents of directory: %s",
                           GetNameForMessages(name).c_str());
            continue;
        }
        std::set<BasicPath<>>* kind = type == NAND_TYPE_DIRECTORY ? directories
                                      : type == NAND_TYPE_FILE    ? files
                                                                  : nullptr;
        // Null for an entry that is neither file nor folder, and also when the caller passed no
        // set for that kind.
        if (kind)
            kind->insert(BasicPath<>(entry));
    }
}

PlatformQuilFile* WiiNANDFileTree::OpenFile(const QuilPath& fullPath, const BasicPath<>& path,
                                            std::ios_base::openmode mode)
{
    const std::string name = MakeNative(path);
    QUIL_ASSERT(!(mode & std::ios_base::out) || m_isWritable, "WiiNANDFileTree",
                "WiiNANDFileTree : Cannot write file %s", name.c_str());
    // Only the low eight bits of the mode reach the file object, whose constructor does the
    // reading.
    return new WiiNANDQuilFile(name, fullPath, mode & static_cast<std::ios_base::openmode>(0xff));
}

void WiiNANDFileTree::GetRealFileNameWithStartAndSize(const BasicPath<>&, NativePath*, unsigned long*,
                                                      unsigned long*)
{
    QUIL_FAIL("WiiNANDFileTree", "Cannot get native paths on a NAND tree");
}

// Looks up the type before deleting, so that a folder is refused here rather than handed to
// NANDDelete.
bool WiiNANDFileTree::RemoveFile(const BasicPath<>& path)
{
    const std::string name = MakeNative(path);
    theLog->Printf("Removing file '%s' from nand memory", GetNameForMessages(name).c_str());
    uint8_t type = 0;
    const int32_t result = GetType(name, type);
    if (result != NAND_RESULT_OK) {
        theLog->Printf("WiiNANDFileTree : Failed to GetType( %s ) with error code %d", GetNameForMessages(name).c_str(),
                       static_cast<int>(result));
        return false;
    }
    if (type != NAND_TYPE_FILE) {
        theLog->Printf("WiiNANDFileTree : Tried to RemoveFile() on non-file %s", GetNameForMessages(name).c_str());
        return false;
    }
    if (WithRetries(*this, [&] { return NANDDelete(name.c_str()); }) == NAND_RESULT_OK)
        return true;
    theLog->Printf("WiiNANDFileTree : Failed to RemoveFile( %s )", GetNameForMessages(name).c_str());
    return false;
}

// One result is carried through three steps: type, count, deletion. Each runs only if the one
// before succeeded, so a storage failure at any of them ends at the single log line at the bottom.
bool WiiNANDFileTree::RemoveEmptyDirectory(const BasicPath<>& path)
{
    const std::string name = MakeNative(path);
    uint8_t type = 0;
    int32_t result = GetType(name, type);
    if (result == NAND_RESULT_OK && type != NAND_TYPE_DIRECTORY) {
        theLog->Printf("WiiNANDFileTree : Tried to RemoveEmptyDirectory() on non-directory %s",
                       GetNameForMessages(name).c_str());
        return false;
    }
    uint32_t count = 0;
    if (result == NAND_RESULT_OK) {
        result = WithRetries(*this, [&] { return NANDReadDir(name.c_str(), nullptr, &count); });
        if (result == NAND_RESULT_OK && count != 0) {
            theLog->Printf("WiiNANDFileTree : Tried to RemoveEmptyDirectory() on non-empty %s",
                           GetNameForMessages(name).c_str());
            return false;
        }
    }
    if (result == NAND_RESULT_OK)
        result = WithRetries(*this, [&] { return NANDDelete(name.c_str()); });
    if (result == NAND_RESULT_OK)
        return true;
    theLog->Printf("WiiNANDFileTree : Failed to RemoveEmptyDirectory( %s )", GetNameForMessages(name).c_str());
    return false;
}

// Creates only the last part of the path, unlike MakeFolderChain. A folder that already exists
// also gives false, but without a log line, so false alone does not mean that the folder is
// missing.
bool WiiNANDFileTree::MakeSingleDirectory(const BasicPath<>& path)
{
    const std::string name = MakeNative(path);
    const int32_t result =
        WithRetries(*this, [&] { return NANDCreateDir(name.c_str(), WiiNANDQuilFile::STORAGE_PERMISSIONS, 0); });
    if (result == NAND_RESULT_OK)
        return true;
    if (result != NAND_RESULT_EXISTS)
        theLog->Printf("WiiNANDFileTree : Failed to MakeSingleDirectory( %s )", GetNameForMessages(name).c_str());
    return false;
}
