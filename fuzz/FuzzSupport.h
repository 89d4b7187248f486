#pragma once
// Helpers of the fuzz targets over text files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// A fresh folder for the target's files, kept for the process's life.
inline std::filesystem::path MakeFolder(const char* name)
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}
}
