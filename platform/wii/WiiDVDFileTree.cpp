/*
 * Answers requests for disc files in steps: the tree's folder and a relative path become one name,
 * the name becomes an entry number, and the number leads to a check, a listing or an open file. A
 * negative number means that nothing was found, which the methods report in their own ways, such
 * as false, null, -1 or no value. Folders and files share these numbers, so methods that care
 * about the difference test for it.
 */
#include "platform/wii/WiiDVDFileTree.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "files/QuilPath.h"
#include "platform/host/DVD.h"
#include "platform/host/HostDisc.h"
#include "platform/wii/WiiDVDQuilFile.h"

WiiDVDFileTree::WiiDVDFileTree(const BasicCaseInsensitiveString<>& basePathName, const NativePath& nativePath)
    : FileTree(basePathName), m_nativePath(nativePath), m_folderName(nativePath.GetAsString())
{
}

std::string WiiDVDFileTree::GetNativeName(const BasicPath<>& path) const
{
    // Both halves are groomed already. Joined as text, in one block: every
    // look-up of a file makes its name, and the game's heaps serve it
    // between their many blocks of a mod's files.
    const std::string& relative = path.GetAsString();
    // An empty half must not bring a slash with it: "data" with an empty path stays "data", while
    // "data" with "a/b.txt" becomes "data/a/b.txt", 4 + 1 + 7 characters.
    if (m_folderName.empty() || relative.empty())
        return m_folderName + relative;
    std::string name;
    name.reserve(m_folderName.size() + 1 + relative.size());
    return name.append(m_folderName).append(1, '/').append(relative);
}

bool WiiDVDFileTree::DoesFileExist(const BasicPath<>& path)
{
    const int32_t entryNum = DVDConvertPathToEntrynum(GetNativeName(path).c_str());
    // Entry number 0 is valid, so only negative numbers mean that nothing was found.
    return entryNum >= 0 && !DVDEntrynumIsDir(entryNum);
}

bool WiiDVDFileTree::DoesDirectoryExist(const BasicPath<>& path)
{
    const int32_t entryNum = DVDConvertPathToEntrynum(GetNativeName(path).c_str());
    return entryNum >= 0 && DVDEntrynumIsDir(entryNum);
}

void WiiDVDFileTree::GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                                          std::set<BasicPath<>>* files)
{
    VisitDirectory(directory, [&](const std::string& name, bool isDirectory) {
        // A null set means the caller does not want that kind of entry, which is then passed over.
        if (std::set<BasicPath<>>* names = isDirectory ? directories : files)
            names->insert(BasicPath<>(name));
    });
}

// The disc's table holds the names: they are read from it one at a time.
void WiiDVDFileTree::VisitDirectory(const BasicPath<>& directory, const EntryVisitor& visit)
{
    const int32_t entryNum = DVDConvertPathToEntrynum(GetNativeName(directory).c_str());
    if (entryNum < 0 || !DVDEntrynumIsDir(entryNum))
        return;
    DVDDir dir;
    if (!DVDFastOpenDir(entryNum, &dir)) {
        theLog->Printf("WiiDVDFileTree::GetDirectoryContents : DVDFastOpenDir failed");
        return;
    }
    DVDDirEntry entry;
    std::string name;
    while (DVDReadDir(&dir, &entry)) {
        // One string serves all the entries, so a visitor must copy a name it wants to keep.
        name = entry.name;
        visit(name, entry.isDir);
    }
    DVDCloseDir(&dir);
}

PlatformQuilFile* WiiDVDFileTree::OpenFile(const QuilPath& fullPath, const BasicPath<>& path,
                                           std::ios_base::openmode mode)
{
    const std::string nativeName = GetNativeName(path);
    QUIL_ASSERT(!(mode & std::ios_base::out), "WiiDVDFileTree", "WiiDVDFileTree : Cannot write file %s",
                nativeName.c_str());
    const int32_t entryNum = DVDConvertPathToEntrynum(nativeName.c_str());
    if (entryNum < 0)
        return nullptr;
    // An entry that was found gives an object even if the disc then fails to open it; the caller
    // learns that from IsOpen(). Only the low eight bits of the mode are passed on.
    return new WiiDVDQuilFile(entryNum, fullPath, mode & static_cast<std::ios_base::openmode>(0xff));
}

int WiiDVDFileTree::ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size)
{
    // Set first, so that each early return leaves size 0. The result is -1 only for a name that is
    // not found; a failed read also returns 0, so callers cannot tell it from an empty file by the
    // result and size alone. The early returns leave the buffer as it was.
    size = 0;
    const int32_t entryNum = DVDConvertPathToEntrynum(GetNativeName(path.GetPath()).c_str());
    if (entryNum < 0)
        return -1;
    // A folder has nothing to read, and that is no failure.
    if (DVDEntrynumIsDir(entryNum))
        return 0;
    WiiDVDQuilFile file(entryNum, path, std::ios_base::in | std::ios_base::binary);
    // A file that did not open has size 0 here, which is why IsOpen() is tested below before an
    // empty file counts as whole.
    const auto fileSize = static_cast<unsigned int>(static_cast<std::streamoff>(file.GetSize()));
    buffer.resize(fileSize);
    const auto wanted = static_cast<std::streamsize>(fileSize);
    // The count must match exactly: 480 bytes read of 500 wanted is a failure.
    const bool whole = file.IsOpen() && (fileSize == 0 || file.Read(buffer.data(), wanted).gcount() == wanted);
    file.Close();
    if (!whole) {
        theLog->Printf(Rgba::RED, "Could not read all of '%s' from the disc.", path.GetTextForm().c_str());
        // Drops the part that did arrive, so that no caller takes it for the file.
        buffer.clear();
        return 0;
    }
    size = fileSize;
    return 0;
}

std::string WiiDVDFileTree::GetNameForMessages(const BasicPath<>& path) const
{
    std::string name = GetNativeName(path);
    // Joining a path that starts with a slash would replace the root folder instead of extending
    // it. A name of slashes alone becomes empty and leaves the root folder itself.
    name.erase(0, name.find_first_not_of('/'));
    return (HostDisc::Get().GetRootFolder() / name).lexically_normal().string();
}

std::string WiiDVDFileTree::DescribeNoFile(const BasicPath<>& path) const
{
    const std::string nativeName = GetNativeName(path);
    const int32_t entryNum = DVDConvertPathToEntrynum(nativeName.c_str());
    // An empty text means that the file is there and nothing needs explaining.
    if (entryNum >= 0)
        return DVDEntrynumIsDir(entryNum) ? "it is a folder, not a file" : "";
    // The console's disc holds only files and folders; this PC's folder may
    // hold other things, which the disc does not show.
    return HostDisc::Get().DescribeNoFile(nativeName);
}

void WiiDVDFileTree::GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                                     unsigned long* size)
{
    const std::string nativeName = GetNativeName(path);
    // Each output may be null when the caller does not want it. The name is given without checking
    // that the file exists; a missing file or a folder shows as size 0.
    if (file)
        *file = NativePath(nativeName);
    if (start)
        *start = 0;
    if (size)
        *size = FindFileSize(path).value_or(0);
}

// The length opening the file would give, without opening it: many files
// are asked their size just before they are read.
std::optional<unsigned long> WiiDVDFileTree::FindFileSize(const BasicPath<>& path)
{
    const int32_t entryNum = DVDConvertPathToEntrynum(GetNativeName(path).c_str());
    if (entryNum < 0 || DVDEntrynumIsDir(entryNum))
        return std::nullopt;
    const int64_t length = HostDisc::Get().GetFileLength(entryNum);
    // An unknown length counts as 0, which keeps a file that exists apart from the missing ones
    // that give no value.
    return length >= 0 ? static_cast<unsigned long>(length) : 0;
}

bool WiiDVDFileTree::RemoveFile(const BasicPath<>& path)
{
    // QUIL_FAIL does not come back, so this method and the next two need no return statement.
    QUIL_FAIL("WiiDVDFileTree", "WiiDVDFileTree : Cannot RemoveFile( \"%s\" ) on a Wii DVD",
              path.GetAsString().c_str());
}

bool WiiDVDFileTree::RemoveEmptyDirectory(const BasicPath<>& path)
{
    QUIL_FAIL("WiiDVDFileTree", "WiiDVDFileTree : Cannot RemoveEmptyDirectory( \"%s\" ) on a Wii DVD",
              path.GetAsString().c_str());
}

bool WiiDVDFileTree::MakeSingleDirectory(const BasicPath<>& path)
{
    QUIL_FAIL("WiiDVDFileTree", "WiiDVDFileTree : Cannot MakeSingleDirectory( \"%s\" ) on a Wii DVD",
              path.GetAsString().c_str());
}

void WiiDVDFileTree::NoteListed(const BasicPath<>& path)
{
    // Folder and relative path are handed over separately, not joined as for a look-up.
    HostDisc::Get().NoteListed(m_folderName, path.GetAsString());
}
