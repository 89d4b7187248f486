/*
 * Puts the disc library's calls on top of the HostDisc singleton, which looks up entries and moves
 * the bytes. Both kinds of read pass CheckReadRules first; a plain read transfers at once, while
 * an asynchronous one only fills the command block inside the DVDFileInfo. No thread is involved:
 * the caller's own polls of DVDGetCommandBlockStatus count down and finally run the transfer and
 * the callback.
 */
#include "platform/host/DVD.h"

#include "core/AssertionFailure.h"
#include "platform/host/HostDisc.h"

#include <cstdint>

namespace
{
// The drive's rules for one read; breaking one is the caller's fault.
void CheckReadRules(const DVDFileInfo* fileInfo, const void* buffer, int32_t length, int32_t offset)
{
    QUIL_ASSERT(fileInfo->hostDescriptor >= 0, "DVD", "DVD read from a file that is not open");
    QUIL_ASSERT(reinterpret_cast<uintptr_t>(buffer) % 32 == 0, "DVD",
                "DVD read into a buffer at %p, which is not 32-byte aligned", buffer);
    QUIL_ASSERT(length >= 0 && length % 32 == 0, "DVD", "DVD read of %d bytes: not a multiple of 32", length);
    QUIL_ASSERT(offset >= 0 && offset % 4 == 0, "DVD", "DVD read at offset %d: not a multiple of 4", offset);
    // Signed 64-bit arithmetic lets an offset past the end show up as a negative rest instead of
    // wrapping. In a file of 100 bytes, offset 64 leaves 36, which rounds up to 64: a read of 64
    // bytes passes and one of 96 does not.
    const int64_t rest = static_cast<int64_t>(fileInfo->length) - offset;
    QUIL_ASSERT(rest >= 0 && length <= (rest + 31) / 32 * 32, "DVD",
                "DVD read of %d bytes at offset %d runs past the end of a file of %u bytes", length, offset,
                fileInfo->length);
}

void Complete(DVDFileInfo* fileInfo)
{
    DVDCommandBlock& block = fileInfo->cb;
    int32_t endState = DVD_STATE_END;
    const int32_t result = HostDisc::Get().Transfer(fileInfo, block.buffer, block.length, block.offset, endState);
    // The state is stored before the callback runs and the block is not touched after it, so a
    // callback may start the next read on the same record.
    block.state = endState;
    // A drive that lost its disc holds the read until it is cancelled.
    const bool ended = endState == DVD_STATE_END || endState == DVD_STATE_FATAL_ERROR;
    if (ended && block.callback)
        block.callback(result, fileInfo);
}

// Works only for a block that is the cb of a DVDFileInfo, not for one standing alone.
DVDFileInfo* FileOfBlock(DVDCommandBlock* block)
{
    // The block is the record's first member.
    return reinterpret_cast<DVDFileInfo*>(block);
}
}

void DVDInit()
{
    HostDisc::Get();
}

int32_t DVDConvertPathToEntrynum(const char* path)
{
    return path ? HostDisc::Get().ConvertPathToEntryNum(path) : -1;
}

bool DVDEntrynumIsDir(int32_t entryNum)
{
    return HostDisc::Get().IsDirectory(entryNum);
}

bool DVDFastOpen(int32_t entryNum, DVDFileInfo* fileInfo)
{
    return HostDisc::Get().OpenFile(entryNum, fileInfo);
}

bool DVDOpen(const char* path, DVDFileInfo* fileInfo)
{
    const int32_t entryNum = DVDConvertPathToEntrynum(path);
    return entryNum >= 0 && DVDFastOpen(entryNum, fileInfo);
}

bool DVDClose(DVDFileInfo* fileInfo)
{
    HostDisc::Get().CloseFile(fileInfo);
    return true;
}

int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* buffer, int32_t length, int32_t offset, int32_t)
{
    CheckReadRules(fileInfo, buffer, length, offset);
    int32_t endState = DVD_STATE_END;
    return HostDisc::Get().Transfer(fileInfo, buffer, length, offset, endState);
}

bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* buffer, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t)
{
    CheckReadRules(fileInfo, buffer, length, offset);
    DVDCommandBlock& block = fileInfo->cb;
    block.buffer = buffer;
    block.length = length;
    block.offset = offset;
    block.callback = callback;
    // Nothing is read before the polls run out, so the buffer and the record must stay in place
    // until then. With a count of 0 the transfer, and the callback if the read ended, happen
    // before this function returns.
    block.busyPollsLeft = HostDisc::Get().GetAsyncBusyPolls();
    block.state = DVD_STATE_BUSY;
    if (block.busyPollsLeft == 0)
        Complete(fileInfo);
    return true;
}

int32_t DVDGetCommandBlockStatus(DVDCommandBlock* block)
{
    // With 3 polls left, two calls report busy and the third performs the transfer. The test for a
    // count above 0 keeps later polls from running it again.
    if (block->state == DVD_STATE_BUSY && block->busyPollsLeft > 0 && --block->busyPollsLeft == 0)
        Complete(FileOfBlock(block));
    return block->state;
}

int32_t DVDCancel(DVDCommandBlock* block)
{
    // An ended read has already made its callback, so cancelling it must not make a second one.
    if (block->state == DVD_STATE_END || block->state == DVD_STATE_FATAL_ERROR || block->state == DVD_STATE_CANCELED)
        return 0;
    block->state = DVD_STATE_CANCELED;
    if (block->callback)
        block->callback(DVD_RESULT_CANCELED, FileOfBlock(block));
    return 0;
}

int32_t DVDGetDriveStatus()
{
    return HostDisc::Get().GetDriveStatus();
}

bool DVDFastOpenDir(int32_t entryNum, DVDDir* dir)
{
    if (!DVDEntrynumIsDir(entryNum))
        return false;
    dir->entryNum = entryNum;
    dir->next = 0;
    return true;
}

bool DVDReadDir(DVDDir* dir, DVDDirEntry* entry)
{
    const int32_t child = HostDisc::Get().GetChild(dir->entryNum, dir->next);
    if (child < 0)
        return false;
    // The position moves only when a child was found, so a failed call leaves it at the end.
    ++dir->next;
    entry->entryNum = child;
    entry->isDir = DVDEntrynumIsDir(child);
    entry->name = HostDisc::Get().GetName(child);
    return true;
}

bool DVDCloseDir(DVDDir* dir)
{
    dir->entryNum = -1;
    return true;
}
