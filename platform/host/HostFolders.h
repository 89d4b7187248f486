#pragma once
#include <filesystem>

// Where the stand-ins for the disc and the console's internal storage live
// on this PC. The environment may move them:
//     QUIL_DATA_DIR  the game's data, read-only (default: the data/ folder
//                    of the checkout the program was built in: the first
//                    folder above the program that holds one, else the
//                    checkout its build folder was configured from)
//     QUIL_SAVE_DIR  the saved files, game variables and logs (default:
//                    $XDG_DATA_HOME/zarel3, or ~/.local/share/zarel3)
// Both are read each time they are asked for, so a test can set them before
// the file system starts.
namespace HostFolders
{
std::filesystem::path GetDataFolder();
std::filesystem::path GetSaveFolder();
}
