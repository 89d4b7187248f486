#include "files/DataSetManifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::string DataSetManifest::Read(std::string_view text)
{
    std::vector<Entry> entries;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        std::uint64_t size = 0;
        const auto [afterSize, error] = std::from_chars(line.data(), line.data() + line.size(), size);
        const std::string_view path = line.substr(static_cast<std::size_t>(afterSize - line.data()));
        if (error != std::errc() || path.size() < 2 || path[0] != ' ' || path[1] == ' ')
            return "line " + std::to_string(lineNumber) + " is not a size in bytes and a path";
        entries.push_back({Hash(path.substr(1)), size});
    }
    std::sort(entries.begin(), entries.end());
    m_entries = std::move(entries);
    return std::string();
}

bool DataSetManifest::Names(std::string_view path) const
{
    return std::binary_search(m_entries.begin(), m_entries.end(), Entry{Hash(path), 0});
}

bool DataSetManifest::Holds(std::string_view path, std::uint64_t size) const
{
    const Entry wanted{Hash(path), size};
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), wanted);
    return found != m_entries.end() && found->m_pathHash == wanted.m_pathHash && found->m_size == size;
}

// FNV-1a over the lower-case path: 64 bits leave a clash among a few thousand
// paths out of reckoning.
std::uint64_t DataSetManifest::Hash(std::string_view path)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    return hash;
}
