#include "platform/wii/WiiFileSystem.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "platform/host/DVD.h"
#include "platform/host/HostDisc.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostFolders.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/NAND.h"
#include "platform/host/OSReport.h"
#include "platform/wii/WiiDVDFileTree.h"
#include "platform/wii/WiiNANDFileTree.h"
#include "platform/wii/WiiNANDQuilFile.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
const char* GetDiscErrorKey(int32_t driveStatus)
{
    switch (driveStatus) {
    case DVD_STATE_FATAL_ERROR: return "#WII_DISC_04";
    case DVD_STATE_NO_DISK: return "#WII_DISC_01";
    case DVD_STATE_WRONG_DISK: return "#WII_DISC_02";
    case DVD_STATE_RETRY: return "#WII_DISC_03";
    default: return nullptr;
    }
}

// The disc's "data" folder, or the data folder of this PC when that lies
// elsewhere inside the disc folder.
std::string GetDiscDataFolderName()
{
    std::error_code error;
    const fs::path disc = fs::weakly_canonical(HostDisc::GetDefaultRootFolder(), error);
    const fs::path data = fs::weakly_canonical(HostFolders::GetDataFolder(), error);
    const fs::path relative = data.lexically_relative(disc);
    if (error || relative.empty() || relative == "." || *relative.begin() == "..")
        return "data";
    return relative.generic_string();
}

// The first "%" and the character after it give way to the count; a "%%"
// or a text without "%" stays as it is.
UnicodeString FillInBlockCount(const UnicodeString& text, uint32_t blocks)
{
    const size_t percent = text.find(static_cast<unsigned short>('%'));
    if (percent == UnicodeString::npos ||
        (percent + 1 < text.size() && text[percent + 1] == static_cast<unsigned short>('%')))
        return text;
    return text.substr(0, percent) + UnicodeString(std::to_string(blocks)) + text.substr(percent + 2);
}

// The key's text, then that the player can play on without saving.
LocalizedString WithPlayOn(const char* key)
{
    LocalizedString text(key);
    text += UnicodeString("\n\n");
    text += LocalizedString("#WII_NAND_10");
    return text;
}

// The save folder, or its "Profiles" folder when that is there, if no file
// can be made in it; empty when both take files.
std::string FindUnwritableSaveFolder(const std::string& home)
{
    if (!WiiNANDQuilFile::CanCreateFilesIn(home))
        return home;
    const std::string profiles = home + "/Profiles";
    uint8_t type = 0;
    if (NANDGetType(profiles.c_str(), &type) == NAND_RESULT_OK && !WiiNANDQuilFile::CanCreateFilesIn(profiles))
        return profiles;
    return std::string();
}
}

WiiFileSystem::~WiiFileSystem()
{
    WithdrawError(m_discError);
    WithdrawError(m_storageError);
}

void WiiFileSystem::PreStartup()
{
    DVDInit();
    // The host folders are read from the environment at each start.
    HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
    NANDInit();
}

void WiiFileSystem::Startup()
{
    m_isMemoryPackMounted = AddMemoryPackIfPresent();
    AddFileTree("GamePath", new WiiDVDFileTree("GamePath", GetApplicationNativeRootPath()));
    m_ready = true;
    AddFileTree("Logs", new HostFolderTree("Logs", HostFolders::GetSaveFolder() / "Logs", true));
    // The storage check's texts come from the game data's string tables.
    MountGameData();
    SetUserPaths();
}

void WiiFileSystem::SetUserPaths()
{
    char home[NAND_MAX_PATH] = {};
    const int32_t homeDirStatus = NANDGetHomeDir(home);
    QUIL_ASSERT(homeDirStatus == NAND_RESULT_OK, "WiiFileSystem", "WiiFileSystem::SetUserPaths : NANDGetHomeDir failed");

    // Only this PC's storage can lack its home folder: one that could not be
    // made (a file in its place, no right to make it) or reached (a link to
    // itself) holds no saves, and is no full storage either.
    uint8_t homeType = 0;
    if (NANDGetType(home, &homeType) != NAND_RESULT_OK || homeType != NAND_TYPE_DIRECTORY) {
        m_isSavingAllowed = false;
        theLog->Printf(Rgba::RED, "ERROR: The save folder '%s' could not be made or reached: nothing is read from or "
                                  "saved to it this session.\n",
                       WiiNANDFileTree::GetNameForMessages(std::string(home)).c_str());
        ShowPassingNotice(WithPlayOn("#SAVE_FOLDER_NOT_REACHABLE"));
        return;
    }

    bool isCorrupt = false;
    if (!WiiNANDQuilFile::DoesBannerExist(true, &isCorrupt)) {
        uint32_t blocksNeeded = 0;
        uint32_t inodesNeeded = 0;
        if (!WiiNANDQuilFile::IsSpaceAvailableForSaveFilesAndBannerFiles(
                static_cast<uint32_t>(s_numberOfFSBlocks), static_cast<uint32_t>(s_numberOfInodes), &blocksNeeded,
                &inodesNeeded)) {
            m_isSavingAllowed = false;
            // Its text tells the player to play on, which the notice must
            // then let them do.
            ShowStorageError((blocksNeeded + 7) / 8);
            TakeBackLater();
            return;
        }
    }
    if (isCorrupt) {
        theLog->Printf(Rgba::RED, "ERROR: The save banner '%s' is damaged: nothing is read from or saved to the save "
                                  "folder this session. Delete it to save again.\n",
                       WiiNANDFileTree::GetNameForMessages(std::string(home) + "/" +
                                                           WiiNANDQuilFile::BANNER_FILE_NAME).c_str());
        ShowStorageError(std::nullopt);
        return;
    }
    // The player would play on believing the progress kept: told on the
    // screen as a full storage is, for a while, and the saves are read but
    // not written.
    const std::string unwritable = FindUnwritableSaveFolder(home);
    const bool isWritable = unwritable.empty();
    if (!isWritable) {
        m_isSavingAllowed = false;
        theLog->Printf(Rgba::RED, "ERROR: No file can be made in the save folder '%s': nothing is saved this "
                                  "session.\n",
                       WiiNANDFileTree::GetNameForMessages(unwritable).c_str());
        ShowPassingNotice(WithPlayOn("#SAVE_FOLDER_NOT_WRITABLE"));
    }
    const NativePath homeFolder(home);
    AddFileTree("UserDataPath", new WiiNANDFileTree("UserDataPath", homeFolder, isWritable));
    AddFileTree("ProfileDataPath",
                new WiiNANDFileTree("ProfileDataPath", homeFolder / NativePath("Profiles"), isWritable));
}

void WiiFileSystem::MountGameData()
{
    const NativePath root = GetApplicationNativeRootPath();
    const std::string data = GetDiscDataFolderName();
    if (DoesDirectoryExist(QuilPath("GamePath", data))) {
        auto* dataTree = new WiiDVDFileTree("GameDataPath", root / NativePath(data));
        AddFileTree("GameDataPath", dataTree);
        SetManifestTree(dataTree);
    } else
        theLog->Printf(Rgba::RED, "ERROR: The game data folder '%s' was not found (QUIL_DISC_DIR names the disc "
                                  "folder, QUIL_DATA_DIR the data folder inside it).\n",
                       (HostDisc::Get().GetRootFolder() / data).lexically_normal().string().c_str());
    AddPackFiles("GameDataPath", QuilPath("GamePath", ""), ".*\\.qpk");

    const std::string language = LANGUAGE;
    if (!DoesDirectoryExist(QuilPath("GamePath", "Locales")))
        return;
    if (DoesDirectoryExist(QuilPath("GamePath", "Locales/" + language)))
        AddFileTree("GameDataPath",
                    new WiiDVDFileTree("GameDataPath", root / NativePath("Locales") / NativePath(language)));
    AddPackFiles("GameDataPath", QuilPath("GamePath", "Locales"), language + ".*\\.qpk");
}

void WiiFileSystem::ThreadedLoadAfterStartup()
{
    if (!m_isMemoryPackMounted)
        m_isMemoryPackMounted = AddMemoryPackIfPresent();
    // The console's disc has its table of files in memory; this PC's lists
    // a folder when a name in it is first looked up. The data folder's
    // folders are listed here, on the loading thread, so that a folder of a
    // mod's many files never costs a frame of the main thread (the pictures
    // uploaded at a commit, the levels read when a mode is chosen).
    HostDisc::Get().ListFolders(GetDiscDataFolderName());
}

void WiiFileSystem::Update()
{
    if (m_hasSaveFailed && !m_isSaveFailureTold) {
        m_isSaveFailureTold = true;
        // A storage error that stays (the damaged banner's) already says
        // that nothing is saved; the notice would take its place and go.
        if (!m_storageError || m_isPassingNoticeUp)
            ShowPassingNotice(LocalizedString("#SAVE_FAILED"));
    }
    if (m_isPassingNoticeUp) {
        const int64_t now = HostTimeBase::GetTicks();
        if (!m_passingNoticeShownAt) {
            m_passingNoticeShownAt = now;
        } else if (now - *m_passingNoticeShownAt >=
                   static_cast<int64_t>(PASSING_NOTICE_SECONDS * HostTimeBase::TICKS_PER_SECOND)) {
            m_isPassingNoticeUp = false;
            WithdrawError(m_storageError);
        }
    }
    const char* key = GetDiscErrorKey(DVDGetDriveStatus());
    WithdrawError(m_discError);
    if (!key)
        return;
    m_discError = new Application::Error(LocalizedString(key));
    m_discError->SetForceDisplay(true);
    m_discError->SetDisableInput(false);
    if (theApplication)
        theApplication->AddErrorToList(m_discError);
    OSReport("DVDGetDriveStatus() = %ld\n", static_cast<long>(DVDGetDriveStatus()));
}

void WiiFileSystem::ShowStorageError(std::optional<uint32_t> blocks)
{
    WithdrawError(m_storageError);
    const LocalizedString text = GetNANDErrorMessage();
    m_storageError = new Application::Error(blocks ? FillInBlockCount(text, *blocks) : UnicodeString(text));
    m_storageError->SetDisableInput(false);
    m_storageError->SetForceDisplay(false);
    m_storageError->SetForceSpecialScreensDisplay(true);
    if (theApplication)
        theApplication->AddErrorToList(m_storageError);
}

void WiiFileSystem::ShowPassingNotice(const LocalizedString& text)
{
    SetNANDErrorMessage(text);
    ShowStorageError(std::nullopt);
    TakeBackLater();
}

void WiiFileSystem::TakeBackLater()
{
    m_isPassingNoticeUp = true;
    m_passingNoticeShownAt.reset();
}

void WiiFileSystem::WithdrawError(Application::Error*& error)
{
    if (!error)
        return;
    if (theApplication)
        theApplication->RemoveErrorFromList(error);
    delete error;
    error = nullptr;
}

NativePath WiiFileSystem::GetApplicationNativeRootPath()
{
    return NativePath();
}

FileTree* WiiFileSystem::CreateNativeFileTree(const BasicCaseInsensitiveString<>&, const NativePath&, BasePathWriteFlag)
{
    QUIL_FAIL("WiiFileSystem", "Don't use CreateNativeFileTree on the Wii");
}

bool WiiFileSystem::GetIsLoading()
{
    MutexLock lock(m_loadingMutex);
    return m_isLoading;
}

void WiiFileSystem::SetIsLoading(bool loading)
{
    MutexLock lock(m_loadingMutex);
    m_isLoading = loading;
}

bool WiiFileSystem::GetIsWriting()
{
    MutexLock lock(m_writingMutex);
    return m_isWriting;
}

void WiiFileSystem::SetIsWriting(bool writing)
{
    MutexLock lock(m_writingMutex);
    m_isWriting = writing;
}

void WiiFileSystem::SetNANDErrorMessage(const LocalizedString& message)
{
    MutexLock lock(m_nandErrorMutex);
    m_nandErrorMessage = message;
}

LocalizedString WiiFileSystem::GetNANDErrorMessage()
{
    MutexLock lock(m_nandErrorMutex);
    return m_nandErrorMessage;
}

void WiiFileSystem::SetFSBlockAndInodeUsage(int blocks, int inodes)
{
    s_numberOfFSBlocks = blocks;
    s_numberOfInodes = inodes;
}
