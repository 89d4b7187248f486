/*
 * Parses a list of files, one to a line, into entries sorted for binary search, and answers
 * questions about a path from them. Read builds the new entries aside and returns an empty string
 * on success; on a bad line it returns a message and the earlier entries stay. Names, Holds and
 * FindPicture all go through Find. Only a hash of each path is kept, so the paths cannot be listed
 * again.
 */
#include "files/DataSetManifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace
{
// Reads "<width>x<height> " from the start of text, and takes it off.
bool ReadPixelSize(std::string_view& text, std::uint16_t& width, std::uint16_t& height)
{
    const char* end = text.data() + text.size();
    const auto [afterWidth, widthError] = std::from_chars(text.data(), end, width);
    if (widthError != std::errc() || afterWidth == end || *afterWidth != 'x')
        return false;
    const auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, height);
    if (heightError != std::errc() || afterHeight == end || *afterHeight != ' ')
        return false;
    // For "64x32 a.tga" this leaves "a.tga", with the space taken off too.
    text.remove_prefix(static_cast<std::size_t>(afterHeight + 1 - text.data()));
    return true;
}
} // namespace

std::string DataSetManifest::Read(std::string_view text)
{
    // A last line without a newline still counts: "a\nb" is two lines. Blank lines count towards
    // the limit although the loop skips them.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (text.empty() || text.back() == '\n' ? 0 : 1);
    if (lines > MOST_FILES)
        return "it has " + std::to_string(lines) + " lines, more than the " + std::to_string(MOST_FILES) +
               " files a list of the game's may name";
    std::vector<Entry> entries;
    entries.reserve(lines);
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // Capped at the text's size, because the last line may have no newline to step over.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        std::uint32_t size = 0;
        const auto [afterSize, error] = std::from_chars(line.data(), line.data() + line.size(), size);
        std::string_view path = line.substr(static_cast<std::size_t>(afterSize - line.data()));
        // Exactly one space must follow the size, and a size that does not fit 32 bits is refused
        // as well.
        if (error != std::errc() || path.size() < 2 || path[0] != ' ' || path[1] == ' ')
            return "line " + std::to_string(lineNumber) + " is not a size in bytes and a path";
        path.remove_prefix(1);
        Picture file{size, 0, 0};
        if (ReadPixelSize(path, file.m_width, file.m_height) && (path.empty() || path[0] == ' '))
            return "line " + std::to_string(lineNumber) + " is not a size in bytes, a pixel size and a path";
        entries.push_back({Hash(path), file});
    }
    std::sort(entries.begin(), entries.end());
    m_entries = std::move(entries);
    return std::string();
}

const DataSetManifest::Entry* DataSetManifest::Find(std::string_view path) const
{
    const Entry wanted{Hash(path), {}};
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), wanted);
    // lower_bound may stop at a different entry when the hash is absent, hence the equality check.
    return found != m_entries.end() && found->m_pathHash == wanted.m_pathHash ? &*found : nullptr;
}

bool DataSetManifest::Names(std::string_view path) const
{
    return Find(path) != nullptr;
}

bool DataSetManifest::Holds(std::string_view path, std::uint64_t size) const
{
    const Entry* found = Find(path);
    return found && found->m_file.m_bytes == size;
}

std::optional<DataSetManifest::Picture> DataSetManifest::FindPicture(std::string_view path) const
{
    const Entry* found = Find(path);
    // A listed file with width 0 gives no picture, just as an unlisted one does.
    if (!found || found->m_file.m_width == 0)
        return std::nullopt;
    return found->m_file;
}

// FNV-1a over the lower-case path: 64 bits leave a clash among a few thousand
// paths out of reckoning.
std::uint64_t DataSetManifest::Hash(std::string_view path)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        // tolower is undefined for negative values, so the byte is made unsigned first.
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    return hash;
}
