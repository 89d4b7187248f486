#pragma once
#include "core/Mutex.h"
#include "files/PlatformFileSystem.h"

// The console's file system. On this PC the disc is the host's data folder
// and internal storage is the host's save folder (see HostFolders):
//     "GamePath", "GameDataPath"           the data folder, read-only
//     "UserDataPath"                       the save folder, writable
//     "ProfileDataPath"                    its "Profiles" folder, writable
//     "Logs"                               its "Logs" folder, writable
// The flags tell the application's main loop whether a storage write is in
// progress, so a reset or power-off waits for it.
class WiiFileSystem : public PlatformFileSystem
{
public:
    void Startup() override;

    NativePath GetApplicationNativeRootPath() override;
    // Trees over native folders are the file system's own business here.
    FileTree* CreateNativeFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& path,
                                   BasePathWriteFlag writeFlag) override;

    virtual bool GetIsLoading();
    virtual void SetIsLoading(bool loading);
    virtual bool GetIsWriting();
    virtual void SetIsWriting(bool writing);

private:
    Mutex m_loadingMutex;
    bool m_isLoading = false;
    Mutex m_writingMutex;
    bool m_isWriting = false;
};
