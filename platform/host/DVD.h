#pragma once
#include <cstdint>
#include <new>

// Host stand-in for the console's disc library, over a read-only host folder
// (see HostDisc). Entry numbers name the disc's files and folders; names are
// looked up ignoring the case of ASCII letters, with "/" or nothing in front
// meaning the disc root. A name with "." or ".." segments is not on the disc.
//
// Reads follow the drive's rules, and breaking one is a programming error
// (the assertion report): the buffer is 32-byte aligned, the length a
// multiple of 32, the offset a multiple of 4, and the read lies within the
// file with its length rounded up to 32. The bytes between the file's end
// and that rounding are delivered as zeros.

// The alignment every read buffer needs.
inline constexpr std::align_val_t DVD_BUFFER_ALIGNMENT{32};

enum DVDState : int32_t
{
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0,
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2,
    DVD_STATE_COVER_CLOSED = 3,
    DVD_STATE_NO_DISK = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISK = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING = 8,
    DVD_STATE_IGNORED = 9,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11,
};

enum DVDResult : int32_t
{
    DVD_RESULT_GOOD = 0,
    DVD_RESULT_FATAL_ERROR = -1,
    DVD_RESULT_CANCELED = -3,
};

struct DVDFileInfo;

// Called once when an asynchronous read ends: with the bytes read, or with a
// negative result.
using DVDCallback = void (*)(int32_t result, DVDFileInfo* fileInfo);

// The state of one asynchronous read.
struct DVDCommandBlock
{
    int32_t state = DVD_STATE_END;
    int32_t busyPollsLeft = 0;
    int32_t endState = DVD_STATE_END;
    void* buffer = nullptr;
    int32_t length = 0;
    int32_t offset = 0;
    DVDCallback callback = nullptr;
};

struct DVDFileInfo
{
    DVDCommandBlock cb;
    uint32_t length = 0;
    int32_t entryNum = -1;
    int hostDescriptor = -1;
};

struct DVDDir
{
    int32_t entryNum = -1;
    uint32_t next = 0;
};

struct DVDDirEntry
{
    int32_t entryNum = -1;
    bool isDir = false;
    // Valid as long as the disc is mounted.
    const char* name = nullptr;
};

void DVDInit();
int32_t DVDConvertPathToEntrynum(const char* path);
bool DVDEntrynumIsDir(int32_t entryNum);

bool DVDFastOpen(int32_t entryNum, DVDFileInfo* fileInfo);
bool DVDOpen(const char* path, DVDFileInfo* fileInfo);
bool DVDClose(DVDFileInfo* fileInfo);

// The bytes read (the whole length), or a negative result.
int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* buffer, int32_t length, int32_t offset, int32_t priority);
// Starts a read; its progress is polled with DVDGetCommandBlockStatus.
bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* buffer, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t priority);
int32_t DVDGetCommandBlockStatus(DVDCommandBlock* block);
// A read that has not ended is dropped: it delivers nothing and its callback
// gets DVD_RESULT_CANCELED.
int32_t DVDCancel(DVDCommandBlock* block);
int32_t DVDGetDriveStatus();

bool DVDFastOpenDir(int32_t entryNum, DVDDir* dir);
bool DVDReadDir(DVDDir* dir, DVDDirEntry* entry);
bool DVDCloseDir(DVDDir* dir);
