#pragma once
// Helpers of the fuzz targets over the game's files: each target reads its
// inputs from a game-data folder of its own, mounted as the game's.
#include "files/FileSystem.h"
#include "files/QuilPath.h"
#include "platform/host/HostFolderTree.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace FuzzSupport
{
// A missing nested include is a fatal report for files of the disc; the
// targets that read files leave includes out.
inline bool MentionsInclude(const std::string& text)
{
    static const std::string word = "include";
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < word.size() && (text[at + i] | 0x20) == word[i])
            ++i;
        if (i == word.size())
            return true;
    }
    return false;
}

// A fresh folder for the target's files, kept for the process's life. One
// of the same name is what an ended run left (its process had this id).
inline std::filesystem::path MakeFolder(const char* name)
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The target's game-data folder, once MountDataFolder has made it.
inline std::filesystem::path& DataFolder()
{
    static std::filesystem::path s_folder;
    return s_folder;
}

// A fresh folder made the file system's tree "GameDataPath" (the file
// system created for it).
inline void MountDataFolder(const char* name)
{
    DataFolder() = MakeFolder(name);
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", DataFolder(), false));
}

// A file of the data folder replaced by the text, its folders made.
inline void Write(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = DataFolder() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline QuilPath Data(const std::string& name)
{
    return QuilPath("GameDataPath", name);
}
}
