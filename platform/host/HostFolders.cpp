#include "platform/host/HostFolders.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace
{
const char* GetSetting(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}
}

fs::path HostFolders::GetDataFolder()
{
    if (const char* folder = GetSetting("QUIL_DATA_DIR"))
        return folder;
    // This file sits in platform/host/ of the repository.
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

fs::path HostFolders::GetSaveFolder()
{
    if (const char* folder = GetSetting("QUIL_SAVE_DIR"))
        return folder;
    if (const char* dataHome = GetSetting("XDG_DATA_HOME"))
        return fs::path(dataHome) / "zarel3";
    if (const char* home = GetSetting("HOME"))
        return fs::path(home) / ".local" / "share" / "zarel3";
    return fs::temp_directory_path() / "zarel3";
}
