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

// A program built inside a checkout (build/release/zarel3) finds it as the
// first folder above itself that holds "data", so a checkout moved or copied
// elsewhere finds its own data. A build folder made elsewhere (cmake -B)
// has none above it and reads the checkout it was configured from. Without
// either, the place a build two levels down would expect, so that reports
// name it.
fs::path FindDataFolderAboveProgram()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return fs::current_path(error) / "data";
    for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder / "data", error))
            return folder / "data";
        if (folder == folder.root_path())
            break;
    }
    if (fs::is_directory(fs::path(QUIL_CHECKOUT_DIR) / "data", error))
        return fs::path(QUIL_CHECKOUT_DIR) / "data";
    return program.parent_path().parent_path().parent_path() / "data";
}
}

fs::path HostFolders::GetDataFolder()
{
    if (const char* folder = GetSetting("QUIL_DATA_DIR"))
        return folder;
    static const fs::path s_besideProgram = FindDataFolderAboveProgram();
    return s_besideProgram;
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
