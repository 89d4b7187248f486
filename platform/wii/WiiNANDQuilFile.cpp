/*
 * Holds a storage file in a memory stream between the constructor, which may fill it, and Close,
 * which may write it back. Commit does the writing: it replaces the stored file through a safe
 * write, then calls CreateBanner. The banner is put together in the shared s_bnr from two pictures
 * on the disc, written under a temporary name and moved into the home folder. Commit reports
 * failures by exception and Close turns them into a bad stream, while the banner functions answer
 * with false. A failed space check changes a static flag that Write consults for every file.
 */
#include "platform/wii/WiiNANDQuilFile.h"

#include "core/Application.h"
#include "core/ByteOrder.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "files/FileSystem.h"
#include "files/LocalizedString.h"
#include "platform/host/DVD.h"
#include "platform/host/NAND.h"
#include "platform/host/TPLFile.h"
#include "platform/wii/WiiFileSystem.h"
#include "platform/wii/WiiNANDFileTree.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// Shared by the whole class: FillBannerPictures fills it and CreateBanner writes it out straight
// after.
NANDBanner WiiNANDQuilFile::s_bnr;

namespace
{
constexpr uint8_t TEMPORARY_BANNER_PERMISSIONS = 0x30;
constexpr uint32_t BANNER_FLAGS = 0x10;
// Each icon frame has two bits in the header's speed field, so this must stay within 0 to 3.
constexpr unsigned ICON_SPEED = 2;
constexpr uint32_t SAFE_WRITE_WORK_SIZE = 16384;
constexpr uint32_t BANNER_BLOCKS = 4;
constexpr uint32_t BANNER_INODES = 1;
// The last part has to equal BANNER_FILE_NAME: CreateBanner gives NANDMove only the target folder,
// so the file keeps its name.
constexpr const char* TEMPORARY_BANNER = "/tmp/banner.bin";
constexpr const char* WRITE_TEST_FILE = "writetest";
constexpr std::align_val_t TRANSFER_ALIGNMENT{32};

// Storage and disc transfers need 32-byte aligned buffers.
struct AlignedDelete
{
    // Memory from an aligned new must be released with the same alignment, which the default
    // deleter would not pass.
    void operator()(uint8_t* block) const { ::operator delete[](block, TRANSFER_ALIGNMENT); }
};
using TransferBlock = std::unique_ptr<uint8_t[], AlignedDelete>;

// A size of 0 still allocates one byte. The bytes are not initialized, and a failed allocation
// throws std::bad_alloc.
TransferBlock NewTransferBlock(size_t size)
{
    return TransferBlock(new (TRANSFER_ALIGNMENT) uint8_t[size == 0 ? 1 : size]);
}

// 33 becomes 64, while 32 stays 32. Callers check the size against a limit first, as a value
// within 31 of the top of uint32_t would wrap around.
uint32_t RoundUp32(uint32_t size)
{
    return (size + 31) / 32 * 32;
}

// Null when the current file system is of another kind; the callers then skip what they had to
// tell it.
WiiFileSystem* GetWiiFileSystem()
{
    return dynamic_cast<WiiFileSystem*>(theFileSystem.operator->());
}

// Up for the life of one commit, whichever way it ends.
class WritingFlag
{
public:
    WritingFlag() { Set(true); }
    ~WritingFlag() { Set(false); }
    // A copy's destructor would take the flag down while the commit is still running.
    WritingFlag(const WritingFlag&) = delete;
    WritingFlag& operator=(const WritingFlag&) = delete;

private:
    static void Set(bool writing)
    {
        if (WiiFileSystem* fileSystem = GetWiiFileSystem())
            fileSystem->SetIsWriting(writing);
    }
};

void SetStorageErrorText(const LocalizedString& text)
{
    if (WiiFileSystem* fileSystem = GetWiiFileSystem())
        fileSystem->SetNANDErrorMessage(text);
}

// Whether the banner's bytes before its pictures are as FillBannerPictures
// writes them: the signature, the flags, every icon frame's speed, zeros,
// and two texts of at most 32 units, each padded with zeros.
bool IsBannerHeaderWhole(const uint8_t* header)
{
    // Two bits a frame: speed 2 in all eight frames gives 0xAAAA. The caller must supply all bytes
    // up to BANNER_OFFSET.
    uint16_t speeds = 0;
    for (unsigned frame = 0; frame < NANDBanner::ICON_COUNT; ++frame)
        speeds = static_cast<uint16_t>(speeds | ICON_SPEED << (2 * frame));
    if (std::memcmp(header, NANDBanner::SIGNATURE, 4) != 0 ||
        ByteOrder::ReadBig32(header + NANDBanner::FLAGS_OFFSET) != BANNER_FLAGS ||
        ByteOrder::ReadBig16(header + NANDBanner::ICON_SPEED_OFFSET) != speeds)
        return false;
    for (size_t at = NANDBanner::ICON_SPEED_OFFSET + 2; at < NANDBanner::TITLE_OFFSET; ++at)
        if (header[at] != 0)
            return false;
    for (const size_t text : {NANDBanner::TITLE_OFFSET, NANDBanner::SUBTITLE_OFFSET}) {
        bool ended = false;
        for (size_t unit = 0; unit < NANDBanner::TEXT_LENGTH; ++unit) {
            const bool zero = ByteOrder::ReadBig16(header + text + 2 * unit) == 0;
            // After the first zero unit only zeros may follow: "A", 0, 0 passes and "A", 0, "B"
            // does not. A text that fills all 32 units has no zero and passes too.
            if (ended && !zero)
                return false;
            ended = ended || zero;
        }
    }
    return true;
}

// Widened as drawn text is, at most 32 units and a terminator.
std::vector<uint16_t> BannerText(const std::string& text)
{
    // The cut is made before widening. Empty text still yields the terminator, so data() of the
    // result always points at a unit.
    const UnicodeString wide(text.substr(0, NANDBanner::TEXT_LENGTH));
    std::vector<uint16_t> units(wide.begin(), wide.end());
    units.push_back(0);
    return units;
}

// A banner is tried after every save: a picture that cannot be used is
// told once, not at every save, until the fault changes or the pictures
// make a banner.
std::mutex g_pictureFaultMutex;
// The last line told; empty when the next fault is to be told whatever it is.
std::string g_pictureFaultTold;

// The picture's name is part of the compared line, so the same fault in the other picture is told
// as well. Only one line is remembered: two faults taking turns are told each time.
void TellPictureFault(const char* name, const std::string& fault)
{
    const std::string line = std::string("ERROR: The save banner picture '") + name + "' " + fault;
    const std::lock_guard lock(g_pictureFaultMutex);
    if (line == g_pictureFaultTold)
        return;
    g_pictureFaultTold = line;
    theLog->Printf(Rgba::RED, "%s\n", line.c_str());
}

void ForgetPictureFault()
{
    const std::lock_guard lock(g_pictureFaultMutex);
    g_pictureFaultTold.clear();
}

// The whole picture file from the disc, or nothing, said why; its length
// in `length`.
TransferBlock ReadBannerPicture(const char* name, uint32_t& length)
{
    DVDFileInfo info;
    if (!DVDOpen(name, &info)) {
        TellPictureFault(name, "could not be read from the disc.");
        return {};
    }
    // The length is set before it is checked, so it means something to the caller only when a
    // block is returned.
    length = info.length;
    if (length > WiiNANDQuilFile::MAXIMUM_BANNER_PICTURE_SIZE) {
        DVDClose(&info);
        TellPictureFault(name, "was not read: it holds " + std::to_string(length) + " bytes, more than the " +
                                   std::to_string(WiiNANDQuilFile::MAXIMUM_BANNER_PICTURE_SIZE) +
                                   " a banner picture may hold.");
        return {};
    }
    TransferBlock block = NewTransferBlock(RoundUp32(length));
    // The read covers whole 32-byte units from offset 0 at priority 2: a file of 100 bytes is
    // asked for as 128.
    const int32_t read = DVDReadPrio(&info, block.get(), static_cast<int32_t>(RoundUp32(length)), 0, 2);
    DVDClose(&info);
    // Reaching the file's own length is enough, as the rounded part lies past its end. A negative
    // error code fails the same comparison, and an empty file counts as unreadable.
    if (read < static_cast<int32_t>(length) || length == 0) {
        TellPictureFault(name, "could not be read from the disc.");
        return {};
    }
    return block;
}

// Copies the level-0 image of each of count textures, which must be exactly
// size bytes, to offset + i * size of the banner. The file comes from the
// disc and is checked before anything is copied.
bool CopyBannerImages(const char* name, unsigned count, size_t size, size_t offset, NANDBanner& banner)
{
    try {
        uint32_t length = 0;
        const TransferBlock bytes = ReadBannerPicture(name, length);
        if (!bytes)
            return false;
        TPLFile file;
        if (!file.Bind(bytes.get(), length)) {
            TellPictureFault(name, "is not a texture file: " + file.GetError());
            return false;
        }
        for (unsigned i = 0; i < count; ++i) {
            const TPLTextureHeader* texture = file.Get(i);
            // The exact size keeps each copy within its own place in the banner: icon 3 of 4608
            // bytes starts 13824 bytes after the offset. If a later texture fails, the earlier
            // ones are already copied, but CreateBanner then writes nothing and the next attempt
            // starts over from NANDInitBanner.
            if (!texture || GetTPLLevelByteSize(*texture->info, texture->width, texture->height) != size) {
                TellPictureFault(name, "needs " + std::to_string(count) + " textures of " + std::to_string(size) +
                                           " bytes each; texture " + std::to_string(i) +
                                           (texture ? " has another size." : " is missing."));
                return false;
            }
            std::memcpy(banner.bytes + offset + i * size, texture->data, size);
        }
    } catch (const std::bad_alloc&) {
        TellPictureFault(name, "is too big for the game: there is not enough memory to read it.");
        return false;
    }
    return true;
}

// Empty when storage gives no home folder. Callers must test for that, or the banner's name would
// become "/banner.bin" in the root.
std::string GetHomeFolder()
{
    char home[NAND_MAX_PATH] = {};
    return NANDGetHomeDir(home) == NAND_RESULT_OK ? std::string(home) : std::string();
}
}

// The stream is opened for both directions whatever the mode, because ReadWhole has to write into
// it even for a file that is only read.
WiiNANDQuilFile::WiiNANDQuilFile(const std::string& nativeName, const QuilPath& path, std::ios_base::openmode mode)
    : PlatformQuilFile(path, mode),
      m_contents(std::ios_base::in | std::ios_base::out | std::ios_base::binary),
      m_nativeName(nativeName)
{
    if (mode & std::ios_base::in) {
        uint8_t type = 0;
        // Asking for the type first keeps a missing file quiet; ReadWhole would log the failed
        // open as an error.
        if (NANDGetType(m_nativeName.c_str(), &type) == NAND_RESULT_OK && type == NAND_TYPE_FILE)
            ReadWhole();
    }
    if (mode & std::ios_base::out)
        m_isOpen = true;
}

// Commits a file that its user did not close. After an earlier Close this does nothing.
WiiNANDQuilFile::~WiiNANDQuilFile()
{
    Close();
}

std::string WiiNANDQuilFile::GetNameForMessages() const
{
    return WiiNANDFileTree::GetNameForMessages(m_nativeName);
}

// Sets m_isOpen only at its end, so each early return leaves a file opened just for input closed,
// which is how its user learns of the failure.
void WiiNANDQuilFile::ReadWhole()
{
    NANDFileInfo info;
    int32_t result = NANDOpen(m_nativeName.c_str(), &info, NAND_ACCESS_READ);
    if (result != NAND_RESULT_OK) {
        theLog->Printf(Rgba::RED, "ERROR: Could not open '%s' (storage error %d).\n", GetNameForMessages().c_str(),
                       static_cast<int>(result));
        return;
    }
    uint32_t length = 0;
    result = NANDGetLength(&info, &length);
    // Checked before the block is allocated, so the stored length cannot ask for more memory than
    // the limit.
    if (result == NAND_RESULT_OK && length > MAXIMUM_READ_SIZE) {
        NANDClose(&info);
        theLog->Printf(Rgba::RED, "ERROR: '%s' was not read: it holds %u bytes, more than the %u a saved file may "
                                  "hold.\n",
                       GetNameForMessages().c_str(), static_cast<unsigned>(length),
                       static_cast<unsigned>(MAXIMUM_READ_SIZE));
        return;
    }
    try {
        TransferBlock block;
        // A failed length query skips the read, and its error code reaches the shared check below.
        if (result == NAND_RESULT_OK) {
            block = NewTransferBlock(RoundUp32(length));
            result = NANDRead(&info, block.get(), RoundUp32(length));
        }
        NANDClose(&info);
        // A short read would hand out a file cut off somewhere.
        if (result < 0 || static_cast<uint32_t>(result) < length) {
            theLog->Printf(Rgba::RED, "ERROR: Could not read '%s' (storage result %d).\n",
                           GetNameForMessages().c_str(), static_cast<int>(result));
            return;
        }
        // Only the file's own bytes are kept; what the rounded read may have put after them is
        // left out.
        m_contents.write(reinterpret_cast<const char*>(block.get()), length);
    } catch (const std::bad_alloc&) {
        NANDClose(&info);
        theLog->Printf(Rgba::RED, "ERROR: Could not read '%s': it is too big for the game: there is not enough "
                       "memory to read it.\n",
                       GetNameForMessages().c_str());
        std::stringstream().swap(m_contents);
        return;
    }
    // Puts the write position back at the start. Writes then replace bytes in place: 10 bytes
    // written over a file of 100 leave the other 90, and GetSize still says 100.
    m_contents.seekp(0);
    m_isOpen = true;
}

// The size of the whole contents, wherever the read and write positions are. The view avoids
// copying them.
std::streampos WiiNANDQuilFile::GetSize() const
{
    return std::streampos(static_cast<std::streamoff>(m_contents.view().size()));
}

// When fewer than count bytes are left, the returned stream has its end and fail bits set and
// gcount() tells how many were read.
std::iostream& WiiNANDQuilFile::Read(void* buffer, long count)
{
    m_contents.read(static_cast<char*>(buffer), count);
    return m_contents;
}

// A dropped write leaves the stream good, so the writer sees no failure until Close. Writing zero
// bytes loses nothing and is not counted as dropped.
std::iostream& WiiNANDQuilFile::Write(const void* buffer, long count)
{
    if (s_spaceIsAvailable)
        m_contents.write(static_cast<const char*>(buffer), count);
    else if (count > 0)
        m_hasDroppedWrites = true;
    return m_contents;
}

void WiiNANDQuilFile::Close()
{
    if (!m_isOpen)
        return;
    // Cleared before the commit, so a second Close, such as the destructor's, does not try again
    // even when the first one failed.
    m_isOpen = false;
    if (!(GetOpenMode() & std::ios_base::out))
        return;
    if (m_hasDroppedWrites) {
        theLog->Printf(Rgba::RED, "ERROR: '%s' was not saved: storage is full and part of it was dropped.\n",
                       GetNameForMessages().c_str());
        m_contents.setstate(std::ios_base::badbit);
        return;
    }
    try {
        // Besides Commit's own exceptions, the handler takes a std::bad_alloc from its buffers.
        Commit();
    } catch (const std::exception& failure) {
        theLog->Printf(Rgba::RED, "ERROR: %s\n", failure.what());
        m_contents.setstate(std::ios_base::badbit);
    }
}

void WiiNANDQuilFile::Commit()
{
    // Declared first and so destroyed last: the flag stays up through the cleanup and the banner's
    // creation as well.
    const WritingFlag writing;
    const char* name = m_nativeName.c_str();
    // Lent to the safe write from its opening until it is closed or cancelled, so it has to live
    // as long as the function.
    TransferBlock work = NewTransferBlock(SAFE_WRITE_WORK_SIZE);
    NANDFileInfo info;
    int32_t result = NANDSimpleSafeOpen(name, &info, NAND_ACCESS_WRITE, work.get(), SAFE_WRITE_WORK_SIZE);
    // The safe open works on an existing file, so a new one is created empty and opened again. The
    // result of the creation is not looked at, because the second open fails if it did not work.
    if (result == NAND_RESULT_NOT_FOUND) {
        NANDSimpleSafeCancel(&info);
        NANDCreate(name, STORAGE_PERMISSIONS, 0);
        result = NANDSimpleSafeOpen(name, &info, NAND_ACCESS_WRITE, work.get(), SAFE_WRITE_WORK_SIZE);
    }
    if (result != NAND_RESULT_OK) {
        NANDSimpleSafeCancel(&info);
        throw QuilException("Couldn't open '" + GetNameForMessages() + "' for writing", "Exception");
    }

    const std::string_view bytes = m_contents.view();
    // The stream's own buffer has no promised 32-byte alignment, hence the copy. The size is
    // passed on unrounded, so the stored file gets its exact length.
    TransferBlock copy = NewTransferBlock(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    const int32_t written = NANDWrite(&info, copy.get(), static_cast<uint32_t>(bytes.size()));
    // The negative test must come first: cast to size_t, an error code of -1 would be a huge
    // number and look like a full write.
    if (written < 0 || static_cast<size_t>(written) < bytes.size()) {
        NANDSimpleSafeCancel(&info);
        throw QuilException("Couldn't write '" + GetNameForMessages() + "'", "Exception");
    }
    if (NANDSimpleSafeClose(&info) != NAND_RESULT_OK) {
        NANDSimpleSafeCancel(&info);
        throw QuilException("Couldn't close '" + GetNameForMessages() + "' after writing", "Exception");
    }
    // Runs once the save itself is in place, and its answer is ignored.
    CreateBanner();
}

// Clears *damaged before anything else, so a return before the final check reads as absent rather
// than damaged. A banner that cannot be opened counts as absent.
bool WiiNANDQuilFile::DoesBannerExist(bool setErrorText, bool* damaged)
{
    if (damaged)
        *damaged = false;
    const std::string home = GetHomeFolder();
    if (home.empty())
        return false;
    const std::string name = home + "/" + BANNER_FILE_NAME;

    NANDFileInfo info;
    if (NANDOpen(name.c_str(), &info, NAND_ACCESS_READ) != NAND_RESULT_OK)
        return false;
    uint32_t length = 0;
    if (NANDGetLength(&info, &length) != NAND_RESULT_OK) {
        NANDClose(&info);
        return false;
    }
    // Only the length and the storage's authentication of the read decide:
    // a damaged banner keeps every save out of reach until the player
    // deletes it, which an odd header is not worth. It only costs the
    // system menu's picture, and is told at the start-up check.
    int32_t read = NAND_RESULT_OK;
    // A banner of another length is judged by that alone and not read. Otherwise just the part
    // before the pictures is read, enough for the header check and for storage to refuse it.
    if (length == NANDBanner::SIZE) {
        TransferBlock block = NewTransferBlock(NANDBanner::BANNER_OFFSET);
        read = NANDRead(&info, block.get(), NANDBanner::BANNER_OFFSET);
        if (setErrorText && read == static_cast<int32_t>(NANDBanner::BANNER_OFFSET) &&
            !IsBannerHeaderWhole(block.get()))
            theLog->Printf(Rgba::YELLOW, "The save banner '%s' has a header this game does not write; the saves are "
                                         "used all the same.\n",
                           WiiNANDFileTree::GetNameForMessages(name).c_str());
    }
    if (NANDClose(&info) != NAND_RESULT_OK)
        return false;
    if (length == NANDBanner::SIZE && read != NAND_RESULT_AUTHENTICATION)
        return true;

    // Reached for a wrong length or a failed authentication. CreateBanner passes false, so a save
    // in progress does not replace the storage error text.
    if (setErrorText) {
        SetStorageErrorText(LocalizedString("#WII_NAND_07"));
        if (damaged)
            *damaged = true;
    }
    return false;
}

// Builds the banner in s_bnr: texts first, then the pictures, then the icon speeds. On false its
// contents are incomplete and must not be written out.
bool WiiNANDQuilFile::FillBannerPictures()
{
    const Application* application = theApplication;
    const std::vector<uint16_t> title =
        BannerText(application ? application->GetGameName() : std::string());
    const std::vector<uint16_t> subtitle =
        BannerText(application ? application->GetCompanyName() : std::string());
    NANDInitBanner(&s_bnr, BANNER_FLAGS, title.data(), subtitle.data());
    if (!CopyBannerImages(BANNER_TEXTURE, 1, NANDBanner::BANNER_SIZE, NANDBanner::BANNER_OFFSET, s_bnr) ||
        !CopyBannerImages(BANNER_ICON_TEXTURE, NANDBanner::ICON_COUNT, NANDBanner::ICON_SIZE, NANDBanner::ICON_OFFSET,
                          s_bnr))
        return false;
    // Only when both pictures were usable; from here on a fault told before would be told again.
    ForgetPictureFault();
    // Gives the frames the speeds that IsBannerHeaderWhole later compares with.
    for (unsigned frame = 0; frame < NANDBanner::ICON_COUNT; ++frame)
        NANDSetIconSpeed(&s_bnr, frame, ICON_SPEED);
    NANDSetBannerFlags(&s_bnr, NANDGetBannerFlags(&s_bnr) | BANNER_FLAGS);
    return true;
}

// The banner is written completely under its temporary name and only then moved, so the home
// folder gets no half-written one. With a whole banner already there, the disc is not read at all.
bool WiiNANDQuilFile::CreateBanner()
{
    if (DoesBannerExist(false, nullptr))
        return true;
    // The pictures come first, so that a disc without them leaves nothing
    // behind in storage.
    if (!FillBannerPictures())
        return false;

    int32_t result = NANDCreate(TEMPORARY_BANNER, TEMPORARY_BANNER_PERMISSIONS, 0);
    if (result == NAND_RESULT_EXISTS) {
        // Left by a creation that never finished; it would block every later one.
        NANDDelete(TEMPORARY_BANNER);
        result = NANDCreate(TEMPORARY_BANNER, TEMPORARY_BANNER_PERMISSIONS, 0);
    }
    if (result != NAND_RESULT_OK)
        return false;
    NANDFileInfo info;
    if (NANDOpen(TEMPORARY_BANNER, &info, NAND_ACCESS_WRITE) != NAND_RESULT_OK) {
        NANDDelete(TEMPORARY_BANNER);
        return false;
    }
    const int32_t written = NANDWrite(&info, s_bnr.bytes, NANDBanner::SIZE);
    // Closed before either result is judged, so that the deletion below does not meet a file still
    // open.
    const int32_t closed = NANDClose(&info);
    if (written != static_cast<int32_t>(NANDBanner::SIZE) || closed != NAND_RESULT_OK) {
        NANDDelete(TEMPORARY_BANNER);
        return false;
    }
    const std::string home = GetHomeFolder();
    // A missing home folder is turned into an error code, so it takes the same path as a failed
    // move and the temporary file is deleted.
    result = home.empty() ? NAND_RESULT_NOT_FOUND : NANDMove(TEMPORARY_BANNER, home.c_str());
    if (result != NAND_RESULT_OK) {
        theLog->Printf(Rgba::RED, "ERROR: The save banner could not be moved into place (error %d).\n",
                       static_cast<int>(result));
        NANDDelete(TEMPORARY_BANNER);
        return false;
    }
    return true;
}

bool WiiNANDQuilFile::CanCreateFilesIn(const std::string& folder)
{
    const std::string name = folder + "/" + WRITE_TEST_FILE;
    int32_t result = NANDCreate(name.c_str(), STORAGE_PERMISSIONS, 0);
    if (result == NAND_RESULT_EXISTS) {
        // Left by a test that never finished.
        NANDDelete(name.c_str());
        result = NANDCreate(name.c_str(), STORAGE_PERMISSIONS, 0);
    }
    // After a leftover was deleted, this judges the second attempt. In a folder that takes no
    // files both attempts fail.
    if (result != NAND_RESULT_OK)
        return false;
    NANDDelete(name.c_str());
    return true;
}

bool WiiNANDQuilFile::IsSpaceAvailableForSaveFilesAndBannerFiles(uint32_t blocks, uint32_t inodes,
                                                                 uint32_t* blocksNeeded, uint32_t* inodesNeeded)
{
    *blocksNeeded = blocks + BANNER_BLOCKS;
    *inodesNeeded = inodes + BANNER_INODES;
    // For 10 blocks and 2 inodes the check asks for 14 and 3. Each bit set in the answer names one
    // shortage, and 0 means that there is room.
    uint32_t answer = 0;
    const int32_t result = NANDCheck(*blocksNeeded, *inodesNeeded, &answer);
    if (result == NAND_RESULT_OK && answer == 0)
        return true;

    // True only when nothing but inodes is short. A shortage of blocks, alone or together with
    // inodes, and a check that itself failed get the other text.
    const bool shortOfInodes = result == NAND_RESULT_OK &&
                               (answer == NAND_CHECK_HOME_INODES_SHORT || answer == NAND_CHECK_SYSTEM_INODES_SHORT ||
                                answer == (NAND_CHECK_HOME_INODES_SHORT | NAND_CHECK_SYSTEM_INODES_SHORT));
    LocalizedString text(shortOfInodes ? "#WII_NAND_03" : "#WII_NAND_02");
    text += UnicodeString("\n\n");
    text += LocalizedString("#WII_NAND_10");
    SetStorageErrorText(text);
    // Nothing in this class sets it back to true, so a later check that succeeds does not bring
    // writing back.
    s_spaceIsAvailable = false;
    return false;
}
