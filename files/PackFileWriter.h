#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes a pack that PackFile reads: zeros for the ignored header and
// dictionary bytes, version 0, the files' bytes one after the other from
// offset 16, and the dictionary after them. Paths are written as given.
// A file's bytes come from memory or, copied piece by piece, from the file
// of that path in a host folder, so a pack of any size is written without
// holding it whole, and a file costs no more memory than its path.
class PackFileWriter
{
public:
    PackFileWriter() = default;
    // The folder that AddHostFile takes files from.
    explicit PackFileWriter(std::filesystem::path hostFolder) : m_hostFolder(std::move(hostFolder)) {}

    void AddFile(const std::string& path, const std::string& bytes);
    // The file of that path in the host folder, which must keep its size
    // until the pack is written.
    bool AddHostFile(const std::string& path);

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
        bool m_isHostFile;
    };

    std::filesystem::path m_hostFolder;
    std::vector<File> m_files;
};
