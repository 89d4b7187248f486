#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Writes a pack that PackFile reads: zeros for the ignored header and
// dictionary bytes, version 0, the files' bytes one after the other from
// offset 16, and the dictionary after them. Paths are written as given.
// A file's bytes come from memory or, copied piece by piece, from a host
// file, so a pack of any size is written without holding it whole.
class PackFileWriter
{
public:
    void AddFile(const std::string& path, const std::string& bytes);
    // The host file must keep its size until the pack is written.
    bool AddHostFile(const std::string& path, const std::filesystem::path& hostFile);

    // False when the pack would not fit the format's 32-bit offsets (then
    // nothing is written) or a host file could not be read whole.
    bool Write(std::ostream& out) const;
    // The pack's bytes, or nothing as above.
    std::optional<std::string> Write() const;

private:
    struct File
    {
        std::string m_path;
        uint64_t m_size;
        std::string m_bytes;
        std::filesystem::path m_hostFile;
    };

    std::vector<File> m_files;
};
