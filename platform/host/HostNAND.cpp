/*
 * Maps storage paths to host paths and keeps the results that tests force. Resolve checks the form
 * of a path, then finds it to be in the temporary folder, in the home folder, above the home
 * folder, or refused; what lies inside either folder also passes through ConfinedFolder. One mutex
 * guards the save folder and the test state. It is not recursive, so a method that holds it must
 * not call another that locks.
 */
#include "platform/host/HostNAND.h"

#include "platform/host/ConfinedFolder.h"
#include "platform/host/HostFolders.h"
#include "platform/host/NAND.h"

#include <cerrno>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> SplitParts(const std::string& path)
{
    std::vector<std::string> parts;
    // Starts after the leading "/", which Resolve has checked. "/a/b/" gives "a" and "b"; "/a//b"
    // keeps an empty middle part, which IsStorageName then refuses.
    size_t start = 1;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // "/" alone and a trailing "/" name the folder itself.
    if (!parts.empty() && parts.back().empty())
        parts.pop_back();
    return parts;
}

const std::vector<std::string>& HomeParts()
{
    static const std::vector<std::string> parts = SplitParts(HostNAND::HOME_FOLDER);
    return parts;
}

HostNAND::Location Refused(int32_t result)
{
    HostNAND::Location location;
    location.result = result;
    return location;
}

HostNAND::Location InsideFolder(const fs::path& folder, const std::vector<std::string>& parts, size_t first)
{
    // The parts before first have already chosen the folder: with four home parts matched, only
    // what follows them is joined, as in "a/b". With nothing left the path stays empty.
    std::string relative;
    for (size_t i = first; i < parts.size(); ++i)
        relative += (relative.empty() ? "" : "/") + parts[i];
    // Links that lead out of the save folder are not followed.
    const auto hostPath = ConfinedFolder(folder).Resolve(relative);
    if (!hostPath)
        return Refused(NAND_RESULT_ACCESS_DENIED);
    HostNAND::Location location;
    location.hostPath = *hostPath;
    return location;
}
}

HostNAND& HostNAND::Get()
{
    static HostNAND nand;
    return nand;
}

HostNAND::HostNAND() : m_saveFolder(HostFolders::GetSaveFolder()) {}

void HostNAND::Init()
{
    std::lock_guard lock(m_mutex);
    m_saveFolder = HostFolders::GetSaveFolder();
    std::error_code error;
    // Making the inner folder also makes the save folder above it.
    fs::create_directories(m_saveFolder / TEMPORARY_FOLDER_NAME, error);
    ForgetUnfinishedCreations(m_saveFolder);
}

fs::path HostNAND::CreationNote(const fs::path& file)
{
    // For "save.bin" this is ".save.bin.being-created" in the same folder. The suffix alone has 14
    // characters, so a note is too long to be a storage name.
    return file.parent_path() / ("." + file.filename().string() + CREATION_NOTE_SUFFIX);
}

void HostNAND::ForgetUnfinishedCreations(const fs::path& folder)
{
    const std::string suffix = CREATION_NOTE_SUFFIX;
    // The notes are collected first and removed afterwards, so the tree does not change under the
    // iterator.
    std::vector<fs::path> notes;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // At least one character must stand between the dot and the suffix: ".a.being-created" is
        // a note, ".being-created" is not.
        if (name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix))
            notes.push_back(entry->path());
    }
    for (const fs::path& note : notes)
        fs::remove(note, error);
}

fs::path HostNAND::GetSaveFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_saveFolder;
}

bool HostNAND::IsStorageName(const std::string& name)
{
    if (name.empty() || name.size() > NAND_MAX_NAME || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Bytes above 0x7F are refused whether char is signed (they are negative) or not.
        if (c < 0x20 || c > 0x7E || c == '/')
            return false;
    }
    return true;
}

HostNAND::Location HostNAND::Resolve(const char* path) const
{
    // The limit includes the terminating zero, so a path of exactly NAND_MAX_PATH characters is
    // refused.
    if (!path || path[0] != '/' || std::char_traits<char>::length(path) >= NAND_MAX_PATH)
        return Refused(NAND_RESULT_INVALID);
    const std::vector<std::string> parts = SplitParts(path);
    for (const std::string& part : parts) {
        if (!IsStorageName(part))
            return Refused(NAND_RESULT_INVALID);
    }

    std::lock_guard lock(m_mutex);
    if (!parts.empty() && parts[0] == "tmp")
        return InsideFolder(m_saveFolder / TEMPORARY_FOLDER_NAME, parts, 1);
    const std::vector<std::string>& home = HomeParts();
    size_t common = 0;
    while (common < parts.size() && common < home.size() && parts[common] == home[common])
        ++common;
    // This test must come before the next one, because the home folder itself meets both.
    // "/title/00010000" matches two parts and has no more, so it is an ancestor, as is "/";
    // "/title/other" matches one of two and is refused.
    if (common == home.size())
        return InsideFolder(m_saveFolder, parts, common);
    if (common == parts.size()) {
        Location location;
        location.isAncestor = true;
        return location;
    }
    return Refused(NAND_RESULT_ACCESS_DENIED);
}

std::optional<int32_t> HostNAND::TakeForcedResult(Call call)
{
    std::lock_guard lock(m_mutex);
    // Counted before the queue is looked at, so calls with a forced result count as well.
    ++m_callCounts[call];
    std::deque<int32_t>& forced = m_forcedResults[call];
    if (forced.empty())
        return std::nullopt;
    const int32_t result = forced.front();
    forced.pop_front();
    return result;
}

std::optional<uint32_t> HostNAND::GetForcedCheckAnswer() const
{
    // Unlike the queued results, this answer is not used up: it holds until ResetTestHooks.
    std::lock_guard lock(m_mutex);
    return m_forcedCheckAnswer;
}

bool HostNAND::TakeRenameFailure()
{
    std::lock_guard lock(m_mutex);
    const bool fail = m_failNextRename;
    // Cleared as it is read, so one request fails one rename.
    m_failNextRename = false;
    return fail;
}

void HostNAND::ForceResult(Call call, int32_t result, int times)
{
    std::lock_guard lock(m_mutex);
    // New results go behind those still waiting, and a count of 0 or less adds none.
    for (int i = 0; i < times; ++i)
        m_forcedResults[call].push_back(result);
}

void HostNAND::ForceCheckAnswer(uint32_t answer)
{
    std::lock_guard lock(m_mutex);
    m_forcedCheckAnswer = answer;
}

void HostNAND::FailNextRename()
{
    std::lock_guard lock(m_mutex);
    m_failNextRename = true;
}

int HostNAND::GetCallCount(Call call) const
{
    std::lock_guard lock(m_mutex);
    // Looked up with find because a const method cannot let the map add an entry; a call never
    // made counts as 0.
    const auto found = m_callCounts.find(call);
    return found == m_callCounts.end() ? 0 : found->second;
}

void HostNAND::ResetTestHooks()
{
    std::lock_guard lock(m_mutex);
    m_forcedResults.clear();
    m_callCounts.clear();
    m_forcedCheckAnswer.reset();
    m_failNextRename = false;
}

int32_t HostNAND::ResultFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    // A path that runs through a plain file counts as not found, just as a missing name does.
    case ENOTDIR: return NAND_RESULT_NOT_FOUND;
    case EEXIST: return NAND_RESULT_EXISTS;
    case ENOTEMPTY: return NAND_RESULT_NOT_EMPTY;
    case ENOSPC:
    // A used-up quota is reported like a full disk.
    case EDQUOT: return NAND_RESULT_NO_MORE_BLOCKS;
    case EIO: return NAND_RESULT_CORRUPT;
    default: return NAND_RESULT_ACCESS_DENIED;
    }
}
