#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The list of the game's own data files made with the data ("Manifest.txt"
// in the data folder): one line for each, its size in bytes and its path in
// the data folder. A file it does not hold, or holds at another size, is a
// mod's: what the game's own files need of the memory is kept from those
// (DataFileMemory). Paths are matched without regard to case, as the disc
// finds them; only their hashes are kept.
class DataSetManifest
{
public:
    static constexpr const char* FILE_NAME = "Manifest.txt";

    // Reads the list's text; on a line that is not "<size> <path>", the
    // list is left empty and the line's number and why are returned, else
    // an empty string.
    std::string Read(std::string_view text);
    bool Holds(std::string_view path, std::uint64_t size) const;
    bool Names(std::string_view path) const;
    bool IsEmpty() const { return m_entries.empty(); }

private:
    struct Entry
    {
        std::uint64_t m_pathHash;
        std::uint64_t m_size;
        bool operator<(const Entry& other) const { return m_pathHash < other.m_pathHash; }
    };

    static std::uint64_t Hash(std::string_view path);

    std::vector<Entry> m_entries;
};
