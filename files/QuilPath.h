#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "files/BasicPath.h"

#include <iosfwd>
#include <string>

// Every file is named by a root (the base-path name: "GamePath",
// "GameDataPath", "UserDataPath", "ProfileDataPath", "Logs", or the empty
// name of the trees that serve every root) and a path relative to it.
//
// Case rules: roots match without regard to case everywhere. Relative paths
// are equal without regard to case (a mismatch in case only is logged, since
// it usually means data that names a file inconsistently) but ORDER by their
// exact bytes, so ordered sets and maps keep such paths as two entries.
class QuilPath
{
public:
    QuilPath() = default;
    QuilPath(BasicCaseInsensitiveString<> basePath, const BasicPath<>& path);

    const BasicCaseInsensitiveString<>& GetBasePath() const { return m_basePath; }
    const BasicPath<>& GetPath() const { return m_path; }
    const std::string& GetStringVersion() const { return m_path.GetAsString(); }
    bool IsEmpty() const { return m_path.GetAsString().empty(); }

    QuilPath GetDirectoryPart() const;
    QuilPath GetWithoutExtension() const;
    std::string GetFileNamePart() const;
    std::string GetExtension() const;
    std::string GetFileNameWithoutExtension() const;

    QuilPath operator/(const BasicPath<>& path) const;
    QuilPath operator+(const std::string& suffix) const;
    QuilPath& operator/=(const BasicPath<>& path);

    bool operator==(const QuilPath& other) const;
    bool operator!=(const QuilPath& other) const;
    bool operator<(const QuilPath& other) const;

    // "Root:/relative/text", the form every file-system message uses.
    std::string GetTextForm() const;

private:
    BasicPath<> m_path;
    BasicCaseInsensitiveString<> m_basePath;
};

std::ostream& operator<<(std::ostream& stream, const QuilPath& path);
