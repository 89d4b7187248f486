#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Host stand-in for the console's internal-storage library, over the save
// folder of this PC (see HostNAND for where names lead and for the test
// hooks). Names are absolute ("/" first), each part 1 to 12 printable
// characters; a name that breaks these rules gets NAND_RESULT_INVALID.
//
// Every call answers a result code: 0 or a count of bytes on success, one of
// the negative codes below on failure.

enum NANDResult : int32_t
{
    NAND_RESULT_OK = 0,
    NAND_RESULT_ACCESS_DENIED = -1,
    NAND_RESULT_OUT_OF_MEMORY = -2,
    NAND_RESULT_BUSY = -3,
    NAND_RESULT_CORRUPT = -4,
    NAND_RESULT_UNCORRECTABLE = -5,
    NAND_RESULT_EXISTS = -6,
    NAND_RESULT_INVALID = -8,
    NAND_RESULT_NO_MORE_BLOCKS = -9,
    NAND_RESULT_TOO_MANY_OPEN_FILES = -10,
    NAND_RESULT_NO_MORE_INODES = -11,
    NAND_RESULT_NOT_FOUND = -12,
    NAND_RESULT_NOT_EMPTY = -13,
    NAND_RESULT_STILL_OPEN = -14,
    NAND_RESULT_AUTHENTICATION = -15,
    NAND_RESULT_FATAL = -128,
};

enum NANDType : uint8_t
{
    NAND_TYPE_NONE = 0,
    NAND_TYPE_FILE = 1,
    NAND_TYPE_DIRECTORY = 2,
};

enum NANDAccess : uint8_t
{
    NAND_ACCESS_READ = 1,
    NAND_ACCESS_WRITE = 2,
    NAND_ACCESS_READ_WRITE = 3,
};

// Bits of NANDCheck's answer.
enum NANDCheckAnswer : uint32_t
{
    NAND_CHECK_HOME_BLOCKS_SHORT = 1,
    NAND_CHECK_HOME_INODES_SHORT = 2,
    NAND_CHECK_SYSTEM_BLOCKS_SHORT = 4,
    NAND_CHECK_SYSTEM_INODES_SHORT = 8,
};

constexpr size_t NAND_MAX_NAME = 12;
constexpr size_t NAND_MAX_PATH = 64;
// A name in a NANDReadDir listing: 12 characters and a terminator.
constexpr size_t NAND_LISTING_STRIDE = NAND_MAX_NAME + 1;
// One file-system block of internal storage.
constexpr uint64_t NAND_FS_BLOCK_SIZE = 16 * 1024;

// One open file. A safe open writes to a temporary sibling of the file,
// which only NANDSimpleSafeClose puts in the file's place.
struct NANDFileInfo
{
    int hostDescriptor = -1;
    uint8_t access = 0;
    bool isSafe = false;
    std::string hostPath;
    std::string temporaryHostPath;
};

// The save-banner record, 61600 bytes, every number big-endian.
struct NANDBanner
{
    static constexpr size_t SIZE = 61600;
    static constexpr size_t FLAGS_OFFSET = 4;
    static constexpr size_t ICON_SPEED_OFFSET = 8;
    static constexpr size_t TITLE_OFFSET = 32;
    static constexpr size_t SUBTITLE_OFFSET = 96;
    static constexpr size_t TEXT_LENGTH = 32;
    static constexpr size_t BANNER_OFFSET = 160;
    static constexpr size_t BANNER_SIZE = 24576;
    static constexpr size_t ICON_OFFSET = 24736;
    static constexpr size_t ICON_SIZE = 4608;
    static constexpr unsigned ICON_COUNT = 8;
    static constexpr char SIGNATURE[5] = "WIBN";

    uint8_t bytes[SIZE];
};

int32_t NANDInit();
// Fills path (NAND_MAX_PATH bytes) with the title's home folder.
int32_t NANDGetHomeDir(char* path);
int32_t NANDGetType(const char* path, uint8_t* type);
int32_t NANDCreateDir(const char* path, uint8_t permissions, uint8_t attributes);
// With no buffer: the number of entries into count. With a buffer of at
// least count × NAND_LISTING_STRIDE bytes: up to count names, each at its
// stride and terminated, in byte order; count becomes the number written.
int32_t NANDReadDir(const char* path, char* names, uint32_t* count);
int32_t NANDCreate(const char* path, uint8_t permissions, uint8_t attributes);
// A file, or a folder with everything in it.
int32_t NANDDelete(const char* path);
// Moves the file or folder into the folder destination, keeping its name and
// replacing a file of that name there.
int32_t NANDMove(const char* path, const char* destination);
int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t access);
int32_t NANDClose(NANDFileInfo* info);
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length);
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length);
int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length);
// The file must exist. Until NANDSimpleSafeClose succeeds, the file keeps
// its old bytes; NANDSimpleSafeCancel drops the new ones.
int32_t NANDSimpleSafeOpen(const char* path, NANDFileInfo* info, uint8_t access, void* workBuffer,
                           uint32_t workBufferSize);
int32_t NANDSimpleSafeClose(NANDFileInfo* info);
int32_t NANDSimpleSafeCancel(NANDFileInfo* info);
// Whether blocks and inodes more would fit: answer 0, or NANDCheckAnswer bits.
int32_t NANDCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer);
// Zero-fills the record, writes its signature and flags, and copies at most
// 32 units of each text (zero-terminated).
int32_t NANDInitBanner(NANDBanner* banner, uint32_t flags, const uint16_t* title, const uint16_t* subtitle);
// Two bits per icon frame.
void NANDSetIconSpeed(NANDBanner* banner, unsigned frame, unsigned speed);
uint32_t NANDGetBannerFlags(const NANDBanner* banner);
void NANDSetBannerFlags(NANDBanner* banner, uint32_t flags);
