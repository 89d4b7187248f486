#include "platform/wii/WiiFileSystem.h"

#include "core/AssertionFailure.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostFolders.h"

void WiiFileSystem::Startup()
{
    const std::filesystem::path data = HostFolders::GetDataFolder();
    const std::filesystem::path save = HostFolders::GetSaveFolder();
    m_isMemoryPackMounted = AddMemoryPackIfPresent();
    AddFileTree("GamePath", new HostFolderTree("GamePath", data, false));
    m_ready = true;
    AddFileTree("UserDataPath", new HostFolderTree("UserDataPath", save, true));
    AddFileTree("ProfileDataPath", new HostFolderTree("ProfileDataPath", save / "Profiles", true));
    AddFileTree("Logs", new HostFolderTree("Logs", save / "Logs", true));
    AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", data, false));
}

void WiiFileSystem::ThreadedLoadAfterStartup()
{
    if (!m_isMemoryPackMounted)
        m_isMemoryPackMounted = AddMemoryPackIfPresent();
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
