#pragma once
#include "files/PlatformQuilFile.h"

#include <cstdint>
#include <sstream>
#include <string>

struct NANDBanner;

// One file of the console's internal storage. It is read whole when opened
// and lives in memory: reads and writes touch only the contents, and a file
// opened for output is committed in one safe write when closed, so a reset
// or a crash never leaves half a file. The console file system's writing
// flag is up for the length of the commit, which holds back a reset.
//
// Close never throws, because handles close their files from destructors: a
// commit that fails is logged in red, the old file stays as it was, and the
// contents stream is left bad, which is how a writer that calls Close itself
// learns of it. Once the start-up space check has failed, writes are dropped,
// and a file that dropped a write is not committed at all rather than
// replacing the old file with a part of the new one.
//
// The statics look after the save banner, the file "banner.bin" in the home
// folder that the console's data management shows: whether it is there and
// whole, building it from the disc's banner pictures after each commit, and
// whether storage has room for the save data and the banner.
class WiiNANDQuilFile : public PlatformQuilFile
{
public:
    // Of every file and folder the game makes in storage.
    static constexpr uint8_t STORAGE_PERMISSIONS = 0x3D;
    static constexpr const char* BANNER_FILE_NAME = "banner.bin";
    static constexpr const char* BANNER_TEXTURE = "/banner/saveBanner.tpl";
    static constexpr const char* BANNER_ICON_TEXTURE = "/banner/saveIcon.tpl";

    // nativeName is absolute ("/" first). Without the input bit nothing is
    // read; with the output bit the file is open whether or not it exists.
    WiiNANDQuilFile(const std::string& nativeName, const QuilPath& path, std::ios_base::openmode mode);
    ~WiiNANDQuilFile() override;

    bool IsOpen() const override { return m_isOpen; }
    void Close() override;
    std::streampos GetSize() const override;
    std::iostream& Read(void* buffer, long count) override;
    std::iostream& Write(const void* buffer, long count) override;
    const std::iostream& GetStream() const override { return m_contents; }
    std::iostream& GetStream() override { return m_contents; }

    // A banner of the right length whose read the storage does not refuse
    // is whole; one whose header this game would not write is logged when
    // setErrorText is true. A damaged one sets the storage error text and
    // *damaged only when setErrorText is true.
    static bool DoesBannerExist(bool setErrorText, bool* damaged);
    // True when a whole banner is there afterwards. A banner picture the
    // game cannot use (missing, not a texture file of the sizes the banner
    // takes, larger than MAXIMUM_BANNER_PICTURE_SIZE or too big for the
    // memory the game has) is named in red and no banner is made; the file
    // whose commit asked for it stays saved.
    static bool CreateBanner();
    // The needs (blocks and inodes plus the banner's) go to the outputs
    // first; when storage cannot hold them, the storage error text is set,
    // writes are dropped from then on, and the answer is false.
    static bool IsSpaceAvailableForSaveFilesAndBannerFiles(uint32_t blocks, uint32_t inodes, uint32_t* blocksNeeded,
                                                           uint32_t* inodesNeeded);

    // Whether a file can be made in the folder (an absolute storage name),
    // tried with a file made and deleted at once. The console's storage is
    // always writable; this PC's save folder may be read-only.
    static bool CanCreateFilesIn(const std::string& folder);

    // Larger files are refused unread: they were never written by the game,
    // and reading one, with the copies and the structures its reader makes
    // of it, would take most of the first memory region.
    static constexpr uint32_t MAXIMUM_READ_SIZE = 1024 * 1024;
    // The banner takes one picture of 24 KiB and eight icons of 4.5 KiB
    // (their files 24 KiB and 36 KiB); a larger picture file is refused
    // unread, as it would have to be held whole in the first memory region,
    // the game's, whoever made it.
    static constexpr uint32_t MAXIMUM_BANNER_PICTURE_SIZE = 64 * 1024;

private:
    void ReadWhole();
    std::string GetNameForMessages() const;
    // Throws QuilException when the file cannot be written.
    void Commit();
    static bool FillBannerPictures();

    bool m_isOpen = false;
    std::stringstream m_contents;
    std::string m_nativeName;
    bool m_hasDroppedWrites = false;

    static inline bool s_spaceIsAvailable = true;
    static NANDBanner s_bnr;
};
