#pragma once
#include "core/Mutex.h"
#include "files/LocalizedString.h"
#include "files/PlatformFileSystem.h"

// The console's file system. On this PC the disc is the host's data folder
// and internal storage is the host's save folder (see HostFolders):
//     (empty root)                         the memory pack, when registered
//     "GamePath", "GameDataPath"           the data folder, read-only
//     "UserDataPath"                       the save folder, writable
//     "ProfileDataPath"                    its "Profiles" folder, writable
//     "Logs"                               its "Logs" folder, writable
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
    void Startup() override;
    void ThreadedLoadAfterStartup() override;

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

    // Set by the game before the file system's Startup reads them.
    static void SetFSBlockAndInodeUsage(int blocks, int inodes);

private:
    Mutex m_loadingMutex;
    bool m_isLoading = false;
    Mutex m_writingMutex;
    bool m_isWriting = false;
    bool m_isMemoryPackMounted = false;
    bool m_isSavingAllowed = true;
    Mutex m_nandErrorMutex;
    LocalizedString m_nandErrorMessage;

    static inline int s_numberOfFSBlocks = 0;
    static inline int s_numberOfInodes = 0;
};
