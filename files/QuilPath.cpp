/*
 * Pairs a root name with a path inside it and keeps the two apart until GetTextForm joins them.
 * The operations that derive a path work on the inner part alone and carry the root over
 * unchanged. Equality and ordering both look at the root first, so inner paths are compared only
 * under the same root.
 */
#include "files/QuilPath.h"

#include "core/LogSystem.h"

#include <ostream>
#include <utility>

namespace
{
bool EqualIgnoringCase(const std::string& first, const std::string& second)
{
    // Sizes are compared first because compare reads first.size() characters from both strings.
    return first.size() == second.size()
        && BasicCaseInsensitiveCharTraits<char>::compare(first.data(), second.data(), first.size()) == 0;
}
}

QuilPath::QuilPath(BasicCaseInsensitiveString<> basePath, const BasicPath<>& path)
    : m_path(path), m_basePath(std::move(basePath))
{
}

QuilPath QuilPath::GetDirectoryPart() const
{
    return QuilPath(m_basePath, m_path.GetDirectoryPart());
}

QuilPath QuilPath::GetWithoutExtension() const
{
    return QuilPath(m_basePath, m_path.GetWithoutExtension());
}

std::string QuilPath::GetFileNamePart() const
{
    return m_path.GetFileNamePart();
}

std::string QuilPath::GetExtension() const
{
    return m_path.GetExtension();
}

std::string QuilPath::GetFileNameWithoutExtension() const
{
    return m_path.GetWithoutExtension().GetFileNamePart();
}

QuilPath QuilPath::operator/(const BasicPath<>& path) const
{
    return QuilPath(m_basePath, m_path / path);
}

QuilPath QuilPath::operator+(const std::string& suffix) const
{
    return QuilPath(m_basePath, m_path + suffix);
}

QuilPath& QuilPath::operator/=(const BasicPath<>& path)
{
    m_path = m_path / path;
    return *this;
}

bool QuilPath::operator==(const QuilPath& other) const
{
    if (m_basePath != other.m_basePath)
        return false;
    const std::string& mine = m_path.GetAsString();
    const std::string& theirs = other.m_path.GetAsString();
    const bool equalIgnoringCase = EqualIgnoringCase(mine, theirs);
    // The two results differ only when case is the sole difference: "Maps/A.txt" against
    // "maps/a.txt" is logged and still counts as equal.
    if (equalIgnoringCase != (mine == theirs)) {
        theLog->Printf("QuilPath: Compared two path names that matched case insensitive but not case sensitive: \"%s\" == \"%s\"?",
                       mine.c_str(), theirs.c_str());
    }
    return equalIgnoringCase;
}

bool QuilPath::operator!=(const QuilPath& other) const
{
    return !(*this == other);
}

bool QuilPath::operator<(const QuilPath& other) const
{
    if (m_basePath < other.m_basePath)
        return true;
    // Tested in both directions so that the inner paths decide only between equal roots. Without
    // this, two paths could each sort before the other, which breaks ordered containers such as
    // std::set.
    if (other.m_basePath < m_basePath)
        return false;
    return m_path < other.m_path;
}

std::string QuilPath::GetTextForm() const
{
    // Root "data" with "maps/a.txt" gives "data:/maps/a.txt".
    return m_basePath.GetAsString() + ":/" + m_path.GetAsString();
}

std::ostream& operator<<(std::ostream& stream, const QuilPath& path)
{
    return stream << path.GetTextForm();
}
