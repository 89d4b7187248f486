#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The list of the game's own data files made with the data ("Manifest.txt"
// in the data folder): one line for each, its size in bytes and its path in
// the data folder; a texture file's line gives its first texture's pixel
// size between the two ("4160 32x32 gfx/balls/normal/red/roll00.tpl"), so
// that what the game's picture takes drawn is known where a mod replaces the
// file. A file it does not hold, or holds at another size, is a mod's: what
// the game's own files need of the memory is kept from those
// (DataFileMemory). Paths are matched without regard to case, as the disc
// finds them; only their hashes are kept.
class DataSetManifest
{
public:
    static constexpr const char* FILE_NAME = "Manifest.txt";

    // One of the game's pictures as the list gives it.
    struct Picture
    {
        std::uint32_t m_bytes;
        std::uint16_t m_width;
        std::uint16_t m_height;
    };

    // The game's own list holds under 2,000 files in under 64 KiB; a list
    // past these is no list of the game's, and is read in the game's
    // memory: it is refused whole, unread past its size.
    static constexpr std::size_t MOST_FILES = 4096;
    static constexpr unsigned long MOST_BYTES = 128 * 1024;

    // Reads the list's text; on a line that is neither "<size> <path>" nor
    // "<size> <width>x<height> <path>", or past MOST_FILES lines, the list
    // is left empty and why is returned (the line's number), else an empty
    // string.
    std::string Read(std::string_view text);
    bool Holds(std::string_view path, std::uint64_t size) const;
    bool Names(std::string_view path) const;
    // Nothing for a path the list names without a pixel size.
    std::optional<Picture> FindPicture(std::string_view path) const;
    bool IsEmpty() const { return m_entries.empty(); }

private:
    // Kept to 16 bytes: the list has a line for each of the game's files.
    struct Entry
    {
        std::uint64_t m_pathHash;
        Picture m_file;
        bool operator<(const Entry& other) const { return m_pathHash < other.m_pathHash; }
    };

    static std::uint64_t Hash(std::string_view path);
    const Entry* Find(std::string_view path) const;

    std::vector<Entry> m_entries;
};
