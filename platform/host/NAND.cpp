/*
 * Carries out storage calls on host files: a path is resolved to a host location, the work is done
 * with POSIX calls, and a failing errno becomes a result code. Calls that take a path or an open
 * file first ask for a forced result and, given one, return it before touching anything. A new
 * file exists first as a note beside its future place; opening it for writing writes into that
 * note, and the close renames it into place. Safe opens write to a separate temporary instead, so
 * the old bytes stay until the rename. The banner functions at the end only edit a big-endian
 * record in memory.
 */
#include "platform/host/NAND.h"

#include "core/ByteOrder.h"
#include "platform/host/HostNAND.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Counts the call and hands out the result a test queued for it, if any.
std::optional<int32_t> Forced(HostNAND::Call call)
{
    return HostNAND::Get().TakeForcedResult(call);
}

// A file NANDCreate made that no write has put in place yet: only its
// note is on the host (see HostNAND).
bool IsPending(const fs::path& file)
{
    // lstat looks at the name itself, so even a link with no target counts as a file in place and
    // hides a leftover note.
    struct stat info;
    return ::lstat(file.c_str(), &info) != 0 && ::lstat(HostNAND::CreationNote(file).c_str(), &info) == 0;
}

// Sets type for a folder, a regular file or a pending file, which counts as a file although stat
// cannot find it. Anything else on the host, such as a device, is denied.
int32_t TypeOf(const HostNAND::Location& location, uint8_t& type)
{
    if (location.isAncestor) {
        type = NAND_TYPE_DIRECTORY;
        return NAND_RESULT_OK;
    }
    struct stat info;
    if (::stat(location.hostPath.c_str(), &info) != 0) {
        // IsPending makes system calls of its own that overwrite errno, so the reason stat failed
        // is kept first.
        const int error = errno;
        if (!IsPending(location.hostPath))
            return HostNAND::ResultFromErrno(error);
        type = NAND_TYPE_FILE;
        return NAND_RESULT_OK;
    }
    if (S_ISDIR(info.st_mode))
        type = NAND_TYPE_DIRECTORY;
    else if (S_ISREG(info.st_mode))
        type = NAND_TYPE_FILE;
    else
        return NAND_RESULT_ACCESS_DENIED;
    return NAND_RESULT_OK;
}

// A location that may be changed: inside the home folder or "/tmp".
HostNAND::Location Changeable(const char* path)
{
    HostNAND::Location location = HostNAND::Get().Resolve(path);
    // Resolve accepts the folders above the changeable ones, so they are turned into a failure
    // here and callers need to test only the result.
    if (location.result == NAND_RESULT_OK && location.isAncestor)
        location.result = NAND_RESULT_ACCESS_DENIED;
    return location;
}

// Collects finished files, folders and pending files under their storage names. Host names that
// are neither storage names nor notes are left out, and an iteration error ends the list with what
// was found so far.
std::vector<std::string> ListStorageNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    const std::string suffix = HostNAND::CREATION_NOTE_SUFFIX;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (HostNAND::IsStorageName(name))
            names.push_back(name);
        else if (name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix)) {
            // A note is a dot, the file's name and the suffix. With a suffix of 9 characters, a
            // note of 18 leaves 18 - 1 - 9 = 8 for the name.
            const std::string pending = name.substr(1, name.size() - 1 - suffix.size());
            // A note lying beside a finished file is passed over, or the name would be listed
            // twice.
            if (HostNAND::IsStorageName(pending) && IsPending(folder / pending))
                names.push_back(pending);
        }
    }
    // The host returns folder entries in no particular order; sorting makes the listing
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Repeats write until all bytes are taken, since one call may take fewer than asked or be
// interrupted by a signal. On an error the bytes already written stay in the file, but only the
// error code is returned.
int32_t WriteAll(int descriptor, const void* buffer, uint32_t length)
{
    const auto* bytes = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        const ssize_t written = ::write(descriptor, bytes + done, length - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return HostNAND::ResultFromErrno(errno);
        }
        done += static_cast<uint32_t>(written);
    }
    return static_cast<int32_t>(done);
}

// A rename is only durable once its folder has reached the disk as well.
void SyncFolder(const fs::path& folder)
{
    // Failures here are not reported: by this point the rename itself has succeeded.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// Having no note to remove is the usual case, so the result of unlink is ignored.
void ForgetCreation(const fs::path& file)
{
    ::unlink(HostNAND::CreationNote(file).c_str());
}

// Leaves -1 behind, which the other calls take as "not open" and which makes a second close do
// nothing. close may change errno, so callers that need it save it first.
void CloseDescriptor(NANDFileInfo* info)
{
    if (info->hostDescriptor >= 0)
        ::close(info->hostDescriptor);
    info->hostDescriptor = -1;
}
}

int32_t NANDInit()
{
    HostNAND::Get().Init();
    return NAND_RESULT_OK;
}

int32_t NANDGetHomeDir(char* path)
{
    // strncpy writes no terminator when the source has 63 characters or more, so the last byte is
    // set separately.
    std::strncpy(path, HostNAND::HOME_FOLDER, NAND_MAX_PATH - 1);
    path[NAND_MAX_PATH - 1] = '\0';
    return NAND_RESULT_OK;
}

int32_t NANDGetType(const char* path, uint8_t* type)
{
    if (const auto forced = Forced(HostNAND::CALL_GET_TYPE))
        return *forced;
    // Plain Resolve, not Changeable: the folders above the home folder may be asked about, though
    // not altered.
    const HostNAND::Location location = HostNAND::Get().Resolve(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    return TypeOf(location, *type);
}

int32_t NANDCreateDir(const char* path, uint8_t, uint8_t)
{
    if (const auto forced = Forced(HostNAND::CALL_CREATE_DIR))
        return *forced;
    const HostNAND::Location location = HostNAND::Get().Resolve(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    // The folders above the changeable ones count as existing whether or not the host has them.
    if (location.isAncestor)
        return NAND_RESULT_EXISTS;
    if (::mkdir(location.hostPath.c_str(), 0755) != 0)
        return HostNAND::ResultFromErrno(errno);
    return NAND_RESULT_OK;
}

int32_t NANDReadDir(const char* path, char* names, uint32_t* count)
{
    if (const auto forced = Forced(HostNAND::CALL_READ_DIR))
        return *forced;
    const HostNAND::Location location = Changeable(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    uint8_t type = 0;
    if (const int32_t result = TypeOf(location, type); result != NAND_RESULT_OK)
        return result;
    if (type != NAND_TYPE_DIRECTORY)
        return NAND_RESULT_INVALID;
    const std::vector<std::string> found = ListStorageNames(location.hostPath);
    // Without a buffer, count is output only; with one, it is also the caller's capacity, read
    // below before it is overwritten.
    if (!names) {
        *count = static_cast<uint32_t>(found.size());
        return NAND_RESULT_OK;
    }
    // Room for 10 with 3 names found writes 3; room for 2 writes the first 2 in sorted order and
    // still returns OK.
    const uint32_t written = std::min<uint32_t>(*count, static_cast<uint32_t>(found.size()));
    for (uint32_t i = 0; i < written; ++i) {
        char* slot = names + i * NAND_LISTING_STRIDE;
        // Clearing all 13 bytes supplies the terminator, as a storage name has at most 12
        // characters. The third name starts at byte 26.
        std::memset(slot, 0, NAND_LISTING_STRIDE);
        std::memcpy(slot, found[i].data(), found[i].size());
    }
    *count = written;
    return NAND_RESULT_OK;
}

// Makes only the empty note, so the file does not appear under its own name until a close puts it
// there. Permissions and attributes are not used.
int32_t NANDCreate(const char* path, uint8_t, uint8_t)
{
    if (const auto forced = Forced(HostNAND::CALL_CREATE))
        return *forced;
    const HostNAND::Location location = Changeable(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    struct stat existing;
    if (::lstat(location.hostPath.c_str(), &existing) == 0 || IsPending(location.hostPath))
        return NAND_RESULT_EXISTS;
    // Checks the parent folder first, so that its absence is reported from its own errno. The
    // contents of existing are not read.
    if (::lstat(location.hostPath.parent_path().c_str(), &existing) != 0)
        return HostNAND::ResultFromErrno(errno);
    // O_EXCL makes the open fail if the note has appeared since the check above, instead of
    // sharing it.
    const int note = ::open(HostNAND::CreationNote(location.hostPath).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (note < 0)
        return HostNAND::ResultFromErrno(errno);
    ::close(note);
    return NAND_RESULT_OK;
}

int32_t NANDDelete(const char* path)
{
    if (const auto forced = Forced(HostNAND::CALL_DELETE))
        return *forced;
    const HostNAND::Location location = Changeable(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    std::error_code error;
    // A pending file has nothing on the host but its note, so removing that is the whole deletion.
    if (IsPending(location.hostPath)) {
        ForgetCreation(location.hostPath);
        return NAND_RESULT_OK;
    }
    // remove_all does not treat a missing path as an error, so absence has to be detected
    // beforehand. symlink_status examines a link itself, not its target.
    if (!fs::exists(fs::symlink_status(location.hostPath, error)))
        return NAND_RESULT_NOT_FOUND;
    fs::remove_all(location.hostPath, error);
    if (error)
        return HostNAND::ResultFromErrno(error.value());
    // A note left behind would make the deleted file count as pending, and it would seem to exist
    // again. It goes last, so a failed removal leaves it alone.
    ForgetCreation(location.hostPath);
    return NAND_RESULT_OK;
}

int32_t NANDMove(const char* path, const char* destination)
{
    if (const auto forced = Forced(HostNAND::CALL_MOVE))
        return *forced;
    const HostNAND::Location from = Changeable(path);
    if (from.result != NAND_RESULT_OK)
        return from.result;
    const HostNAND::Location to = Changeable(destination);
    if (to.result != NAND_RESULT_OK)
        return to.result;
    // The destination is a folder: moving "/tmp/save.bin" into it gives "save.bin" inside that
    // folder.
    const fs::path target = to.hostPath / from.hostPath.filename();
    const bool pending = IsPending(from.hostPath);
    // For a pending file the note is what moves, and it takes the target's note name so that the
    // file is still pending in its new folder.
    const fs::path moved = pending ? HostNAND::CreationNote(from.hostPath) : from.hostPath;
    if (::rename(moved.c_str(), (pending ? HostNAND::CreationNote(target) : target).c_str()) != 0)
        return HostNAND::ResultFromErrno(errno);
    SyncFolder(to.hostPath);
    // After a finished file has moved, an old note at the source would make that name look
    // pending. If the note itself was moved, nothing is left to remove.
    ForgetCreation(from.hostPath);
    return NAND_RESULT_OK;
}

int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t access)
{
    if (const auto forced = Forced(HostNAND::CALL_OPEN))
        return *forced;
    const HostNAND::Location location = Changeable(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    uint8_t type = 0;
    if (const int32_t result = TypeOf(location, type); result != NAND_RESULT_OK)
        return result;
    if (type != NAND_TYPE_FILE)
        return NAND_RESULT_ACCESS_DENIED;
    // Values other than plain read or plain write open for both. There is no O_TRUNC, so old bytes
    // beyond those written remain.
    const int flags = access == NAND_ACCESS_READ ? O_RDONLY : access == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
    // A file not yet in place is written in its note, which the close puts
    // in place.
    const bool pending = IsPending(location.hostPath);
    const fs::path opened = pending ? HostNAND::CreationNote(location.hostPath) : location.hostPath;
    const int descriptor = ::open(opened.c_str(), flags);
    if (descriptor < 0)
        return HostNAND::ResultFromErrno(errno);
    *info = NANDFileInfo();
    info->hostDescriptor = descriptor;
    info->access = access;
    // hostPath is the final place even when the descriptor is on the note; temporaryHostPath is
    // filled only for a pending file and tells NANDClose that a rename is due.
    info->hostPath = location.hostPath.string();
    if (pending)
        info->temporaryHostPath = opened.string();
    return NAND_RESULT_OK;
}

// Ends a NANDOpen; a safe open is refused here because it must end in NANDSimpleSafeClose or
// NANDSimpleSafeCancel.
int32_t NANDClose(NANDFileInfo* info)
{
    if (const auto forced = Forced(HostNAND::CALL_CLOSE))
        return *forced;
    if (info->hostDescriptor < 0 || info->isSafe)
        return NAND_RESULT_INVALID;
    const bool wrote = info->access != NAND_ACCESS_READ;
    const bool synced = !wrote || ::fsync(info->hostDescriptor) == 0;
    // Closing may change errno, so the sync's error is kept now. It is used only if the sync
    // failed.
    const int error = errno;
    CloseDescriptor(info);
    // The rename follows a successful sync, so the final name does not come to stand for bytes
    // that never reached the disk. A pending file opened only for reading, or whose sync failed,
    // stays pending. One opened for writing is put in place even if nothing was written.
    if (wrote && synced && !info->temporaryHostPath.empty()) {
        if (::rename(info->temporaryHostPath.c_str(), info->hostPath.c_str()) != 0)
            return HostNAND::ResultFromErrno(errno);
        SyncFolder(fs::path(info->hostPath).parent_path());
    }
    info->temporaryHostPath.clear();
    return synced ? NAND_RESULT_OK : HostNAND::ResultFromErrno(error);
}

// Reads on from the descriptor's current position until length bytes are in or the file ends.
// Asking for 100 bytes with 60 left returns 60, and at the end of the file the result is 0.
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length)
{
    if (const auto forced = Forced(HostNAND::CALL_READ))
        return *forced;
    if (info->hostDescriptor < 0 || !(info->access & NAND_ACCESS_READ))
        return NAND_RESULT_ACCESS_DENIED;
    auto* bytes = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(info->hostDescriptor, bytes + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return HostNAND::ResultFromErrno(errno);
        if (got == 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return static_cast<int32_t>(done);
}

int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length)
{
    if (const auto forced = Forced(HostNAND::CALL_WRITE))
        return *forced;
    // Access is a set of bits: read-write is 3, so it passes both this test for 2 and NANDRead's
    // test for 1.
    if (info->hostDescriptor < 0 || !(info->access & NAND_ACCESS_WRITE))
        return NAND_RESULT_ACCESS_DENIED;
    return WriteAll(info->hostDescriptor, buffer, length);
}

// Measures what the descriptor is open on: for a safe open that is the temporary, whose length
// starts at 0, not the file it will replace.
int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length)
{
    if (const auto forced = Forced(HostNAND::CALL_GET_LENGTH))
        return *forced;
    struct stat status;
    if (info->hostDescriptor < 0 || ::fstat(info->hostDescriptor, &status) != 0)
        return NAND_RESULT_ACCESS_DENIED;
    *length = static_cast<uint32_t>(status.st_size);
    return NAND_RESULT_OK;
}

// Starts a replacement of an existing or pending file. The old bytes are not copied into the
// temporary, so the caller has to write the whole new content. The work buffer is not used.
int32_t NANDSimpleSafeOpen(const char* path, NANDFileInfo* info, uint8_t access, void*, uint32_t)
{
    if (const auto forced = Forced(HostNAND::CALL_SAFE_OPEN))
        return *forced;
    const HostNAND::Location location = Changeable(path);
    if (location.result != NAND_RESULT_OK)
        return location.result;
    uint8_t type = 0;
    if (const int32_t result = TypeOf(location, type); result != NAND_RESULT_OK)
        return result;
    if (type != NAND_TYPE_FILE)
        return NAND_RESULT_ACCESS_DENIED;
    // Hidden from listings (longer than a storage name); a leftover from a
    // program that died mid-write is simply written over.
    const fs::path temporary = location.hostPath.parent_path() / ("." + location.hostPath.filename().string() + ".safe-write");
    // The temporary lies in the file's own folder, so the later rename replaces the file in one
    // step. O_TRUNC empties any leftover.
    const int descriptor = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return HostNAND::ResultFromErrno(errno);
    *info = NANDFileInfo();
    info->hostDescriptor = descriptor;
    // The write bit is added whatever was asked for: read access, 1, becomes 3, and reads then see
    // the temporary's bytes.
    info->access = access | NAND_ACCESS_WRITE;
    info->isSafe = true;
    info->hostPath = location.hostPath.string();
    info->temporaryHostPath = temporary.string();
    return NAND_RESULT_OK;
}

// Syncs, closes, then renames, so the old file is replaced only by bytes already on disk. On
// failure temporaryHostPath keeps its value, which lets NANDSimpleSafeCancel still remove the
// temporary.
int32_t NANDSimpleSafeClose(NANDFileInfo* info)
{
    if (const auto forced = Forced(HostNAND::CALL_SAFE_CLOSE))
        return *forced;
    if (info->hostDescriptor < 0 || !info->isSafe)
        return NAND_RESULT_INVALID;
    if (::fsync(info->hostDescriptor) != 0) {
        const int error = errno;
        CloseDescriptor(info);
        return HostNAND::ResultFromErrno(error);
    }
    CloseDescriptor(info);
    // As if the program died here: the new bytes never replace the old.
    if (HostNAND::Get().TakeRenameFailure())
        return NAND_RESULT_ACCESS_DENIED;
    if (::rename(info->temporaryHostPath.c_str(), info->hostPath.c_str()) != 0)
        return HostNAND::ResultFromErrno(errno);
    SyncFolder(fs::path(info->hostPath).parent_path());
    // If the target was pending, its note is obsolete now that the real file exists.
    ForgetCreation(info->hostPath);
    info->temporaryHostPath.clear();
    info->isSafe = false;
    return NAND_RESULT_OK;
}

// Discards the temporary and leaves the target untouched. It also works after a failed
// NANDSimpleSafeClose, when the descriptor is already -1; a repeated call finds no path and does
// nothing.
int32_t NANDSimpleSafeCancel(NANDFileInfo* info)
{
    if (const auto forced = Forced(HostNAND::CALL_SAFE_CANCEL))
        return *forced;
    CloseDescriptor(info);
    if (!info->temporaryHostPath.empty())
        ::unlink(info->temporaryHostPath.c_str());
    info->temporaryHostPath.clear();
    info->isSafe = false;
    return NAND_RESULT_OK;
}

// Measures the file system holding the save folder and sets only the two system bits; the home
// bits can come only from a forced answer.
int32_t NANDCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer)
{
    if (const auto forced = Forced(HostNAND::CALL_CHECK))
        return *forced;
    if (const auto forced = HostNAND::Get().GetForcedCheckAnswer()) {
        *answer = *forced;
        return NAND_RESULT_OK;
    }
    struct statvfs space;
    if (::statvfs(HostNAND::Get().GetSaveFolder().c_str(), &space) != 0)
        return HostNAND::ResultFromErrno(errno);
    *answer = 0;
    // f_bavail counts blocks open to ordinary users in units of f_frsize. The product is taken in
    // 64 bits, since free space can exceed 4 GiB.
    const uint64_t freeBytes = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
    // For example, 100 blocks need 100 × 16384 = 1638400 bytes.
    if (uint64_t(blocks) * NAND_FS_BLOCK_SIZE > freeBytes)
        *answer |= NAND_CHECK_SYSTEM_BLOCKS_SHORT;
    // Some file systems have no inode limit and report none at all.
    if (space.f_files != 0 && inodes > space.f_favail)
        *answer |= NAND_CHECK_SYSTEM_INODES_SHORT;
    return NAND_RESULT_OK;
}

int32_t NANDInitBanner(NANDBanner* banner, uint32_t flags, const uint16_t* title, const uint16_t* subtitle)
{
    std::memset(banner->bytes, 0, NANDBanner::SIZE);
    // Copies the four letters without the string's terminator, which would spill into the flags
    // field.
    std::memcpy(banner->bytes, NANDBanner::SIGNATURE, 4);
    NANDSetBannerFlags(banner, flags);
    // Stops at a null text, a zero unit or 32 units. The cleared record terminates shorter texts;
    // a full title fills bytes 32 to 95, right up to the subtitle, with no terminator.
    const auto copyText = [&](const uint16_t* text, size_t offset) {
        for (size_t i = 0; text && i < NANDBanner::TEXT_LENGTH && text[i]; ++i)
            ByteOrder::WriteBig16(banner->bytes + offset + 2 * i, text[i]);
    };
    copyText(title, NANDBanner::TITLE_OFFSET);
    copyText(subtitle, NANDBanner::SUBTITLE_OFFSET);
    return NAND_RESULT_OK;
}

void NANDSetIconSpeed(NANDBanner* banner, unsigned frame, unsigned speed)
{
    uint8_t* field = banner->bytes + NANDBanner::ICON_SPEED_OFFSET;
    uint16_t speeds = ByteOrder::ReadBig16(field);
    // Clears the frame's two bits, then sets them from the low two bits of speed. Frame 2 with
    // speed 3 shifts by 4, turning 0x0001 into 0x0031. Frames 0 to 7 fit the 16-bit field.
    speeds = static_cast<uint16_t>((speeds & ~(3u << (2 * frame))) | ((speed & 3u) << (2 * frame)));
    ByteOrder::WriteBig16(field, speeds);
}

uint32_t NANDGetBannerFlags(const NANDBanner* banner)
{
    return ByteOrder::ReadBig32(banner->bytes + NANDBanner::FLAGS_OFFSET);
}

void NANDSetBannerFlags(NANDBanner* banner, uint32_t flags)
{
    // The high byte goes first whatever the host's byte order: flags of 1 are stored as 0, 0, 0,
    // 1.
    ByteOrder::WriteBig32(banner->bytes + NANDBanner::FLAGS_OFFSET, flags);
}
