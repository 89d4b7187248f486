#pragma once
#include "core/Application.h"
#include "core/Mutex.h"
#include "files/LocalizedString.h"
#include "files/PlatformFileSystem.h"

#include <atomic>
#include <cstdint>
#include <optional>

// The console's file system. Its roots, each searched newest mount first
// after the memory pack (the empty root):
//     "GamePath"          the disc root
//     "GameDataPath"      the disc's "data" folder, the packs "*.qpk" of the
//                         disc root, the language folder "Locales/English"
//                         and the packs "Locales/English*.qpk", in that order
//                         of mounting (so the language packs answer first)
//     "UserDataPath"      the title's home folder in internal storage
//     "ProfileDataPath"   its "Profiles" folder
//     "Logs"              the developer logs: a host folder beside the saves
// On this PC the disc is the host disc folder (see HostDisc) and internal
// storage the save folder (see HostNAND). When the data folder is not the
// disc's "data" folder (QUIL_DATA_DIR elsewhere inside the disc), the data
// folder is mounted in its place.
//
// At start-up it checks the save banner and the room in storage; when either
// fails it lists a storage error with the application and mounts no storage
// trees. A save folder (or its "Profiles" folder) in which no file can be
// made, which only this PC's storage can have, is listed as a storage error
// too, with saving off and the storage trees mounted read-only; so is a save
// folder that could not be made or reached, with no storage trees. A notice
// whose text lets the player play on (all but the damaged banner's) is taken
// back after a while, and a save that fails later is told the same way,
// once. Every frame it turns the drive's error states into a disc error,
// which goes as soon as the drive is well again. It owns both errors and
// takes them off the application's list before deleting them.
//
// It also keeps the state that disc reads, storage writes, the main loop and
// the profile system share: the loading flag (a disc read is running), the
// writing flag (a storage file is being committed; a reset or power-off
// waits for it), the text of the latest storage error, whether saving is
// allowed, and how much storage the save data needs. Each flag and the text
// have their own lock, which exists from construction, so the accessors are
// guarded before Startup too; no code path holds two of them at once.
class WiiFileSystem : public PlatformFileSystem
{
public:
    static constexpr const char* LANGUAGE = "English";

    ~WiiFileSystem() override;

    void PreStartup() override;
    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void Update() override;

    NativePath GetApplicationNativeRootPath() override;
    // Trees over native folders are the file system's own business here.
    FileTree* CreateNativeFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& path,
                                   BasePathWriteFlag writeFlag) override;

    virtual bool GetIsLoading();
    virtual void SetIsLoading(bool loading);
    virtual bool GetIsWriting();
    virtual void SetIsWriting(bool writing);

    void SetNANDErrorMessage(const LocalizedString& message);
    // A copy; empty until an error is set.
    LocalizedString GetNANDErrorMessage();
    // Only ever goes from true to false, when the start-up space check fails.
    bool GetIsSavingAllowed() const { return m_isSavingAllowed; }

    // A save that failed, from any thread; the player is told once, on the
    // screen, at the next frame.
    void NoteFailedSave() { m_hasSaveFailed = true; }

    // How long a notice the player can play on after stays on the screen (a
    // full storage, a save folder that cannot be written or reached, a save
    // that failed): time enough to read its six lines. Counted on the time
    // base from the first frame that shows it, so that neither the TV's
    // frame rate nor a machine that falls behind it changes how long it is
    // read.
    static constexpr double PASSING_NOTICE_SECONDS = 10.0;

    // Set by the game before the file system's Startup reads them.
    static void SetFSBlockAndInodeUsage(int blocks, int inodes);

private:
    void SetUserPaths();
    void MountGameData();
    // The storage error text, with the first placeholder given the block
    // count when there is one.
    void ShowStorageError(std::optional<uint32_t> blocks);
    // The text as the storage error, taken back after PASSING_NOTICE_SECONDS.
    void ShowPassingNotice(const LocalizedString& text);
    // The storage error shown is taken back after PASSING_NOTICE_SECONDS.
    void TakeBackLater();
    static void WithdrawError(Application::Error*& error);

    Mutex m_loadingMutex;
    bool m_isLoading = false;
    Mutex m_writingMutex;
    bool m_isWriting = false;
    bool m_isMemoryPackMounted = false;
    bool m_isSavingAllowed = true;
    Application::Error* m_discError = nullptr;
    Application::Error* m_storageError = nullptr;
    // Whether the storage error shown lets the player play on. Unlike the
    // damaged banner's, whose text has the player quit, such a notice is
    // shown once and taken back; its time counts from the time base's
    // reading at the first frame that shows it (none before that frame).
    bool m_isPassingNoticeUp = false;
    std::optional<int64_t> m_passingNoticeShownAt;
    std::atomic<bool> m_hasSaveFailed = false;
    bool m_isSaveFailureTold = false;
    Mutex m_nandErrorMutex;
    LocalizedString m_nandErrorMessage;

    static inline int s_numberOfFSBlocks = 0;
    static inline int s_numberOfInodes = 0;
};
