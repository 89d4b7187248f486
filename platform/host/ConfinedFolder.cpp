/*
 * Turns relative names into host paths that stay under one folder, and explains why a name cannot
 * be read as a file. Two checks run in turn: IsRefused judges the text alone, then Confine
 * resolves links on the file system and compares the result with m_folder. The constructor
 * resolves m_folder by the same call, so both sides of that comparison have the same form.
 */
#include "platform/host/ConfinedFolder.h"

#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Empty segments are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty
// segment.
std::vector<std::string> SplitSegments(const std::string& text)
{
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t slash = text.find('/', start);
        segments.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

bool IsRefused(const std::string& text)
{
    // Joining an absolute path to m_folder would replace the folder altogether, so such a name has
    // to stop here.
    if (text.find('\0') != std::string::npos || fs::path(text).is_absolute())
        return true;
    for (const std::string& segment : SplitSegments(text)) {
        if (segment == "." || segment == "..")
            return true;
    }
    return false;
}

// Compares whole path elements, not characters, so /data/disc2 is not inside /data/disc. The
// folder itself counts as inside.
bool IsInside(const fs::path& candidate, const fs::path& folder)
{
    auto inner = candidate.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        // A trailing separator shows up as an empty last element.
        if (outer->empty() && std::next(outer) == folder.end())
            return true;
        if (inner == candidate.end() || *inner != *outer)
            return false;
    }
    return true;
}
}

ConfinedFolder::ConfinedFolder(const fs::path& folder)
{
    std::error_code error;
    m_folder = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error)
        m_folder = folder.lexically_normal();
}

std::optional<fs::path> ConfinedFolder::Confine(const fs::path& candidate) const
{
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist, so a name for a file still to
    // be created resolves too.
    const fs::path real = fs::weakly_canonical(candidate, error);
    if (error || !IsInside(real, m_folder))
        return std::nullopt;
    return real;
}

std::string ConfinedFolder::DescribeNoFile(const std::string& relative) const
{
    if (relative.empty() || IsRefused(relative))
        return std::string();
    const fs::path candidate = m_folder / relative;
    std::string kind = DescribeNoFileAt(candidate);
    if (!kind.empty())
        return kind;
    std::error_code error;
    if (fs::is_regular_file(candidate, error) && !Confine(candidate))
        return "it is a link to a file outside " + m_folder.string();
    return std::string();
}

std::string ConfinedFolder::DescribeNoFileAt(const fs::path& hostPath)
{
    std::error_code error;
    const fs::file_status status = fs::status(hostPath, error);
    // status follows links, so a failure on a name that is itself a link means its target could
    // not be reached.
    if (error)
        return fs::is_symlink(fs::symlink_status(hostPath, error)) ? "it is a link that leads nowhere" : "";
    switch (status.type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
        return std::string();
    case fs::file_type::directory:
        return "it is a folder, not a file";
    case fs::file_type::fifo:
        return "it is a pipe (FIFO), not a file";
    case fs::file_type::character:
    case fs::file_type::block:
        return "it is a device, not a file";
    default:
        return "it is not a file";
    }
}

std::optional<fs::path> ConfinedFolder::Resolve(const std::string& relative) const
{
    // Joining an empty name would add a trailing separator to the folder.
    if (relative.empty())
        return m_folder;
    if (IsRefused(relative))
        return std::nullopt;
    return Confine(m_folder / relative);
}
