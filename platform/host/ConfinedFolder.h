#pragma once
#include <filesystem>
#include <optional>
#include <string>

// A host folder whose names never lead out of it: the stand-ins for the disc
// and for internal storage both hand out names that data files, commands and
// saves chose. A name with a "." or ".." segment, a NUL byte or an absolute
// form is refused, and so is a name whose links lead outside the folder.
class ConfinedFolder
{
public:
    // The folder is made absolute and its links resolved once, here.
    explicit ConfinedFolder(const std::filesystem::path& folder);

    const std::filesystem::path& GetPath() const { return m_folder; }

    // The host path of a relative name ("/" separators), or nothing when the
    // name is refused. The empty name is the folder itself.
    std::optional<std::filesystem::path> Resolve(const std::string& relative) const;

    // Why what stands at a relative name is no file to read ("it is a
    // folder, not a file", a pipe, a device, a link out of the folder), or
    // empty when it is a file or nothing is there.
    std::string DescribeNoFile(const std::string& relative) const;
    // The same for any host path, links followed.
    static std::string DescribeNoFileAt(const std::filesystem::path& hostPath);

private:
    std::optional<std::filesystem::path> Confine(const std::filesystem::path& candidate) const;

    std::filesystem::path m_folder;
};
