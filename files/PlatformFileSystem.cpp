/*
 * Answers file requests by handing them to the trees mounted under a path's base name, which
 * m_fileTrees keeps in the order they were added. A lookup copies the list under m_fileTreesMutex,
 * then asks the trees one after another without the lock, the latest added first; most reading
 * lookups ask the shared trees, mounted under no base name, before those. Opening for output,
 * removal and directory making go only to writable trees of the path's own root. The list of the
 * game's files, read once when first needed, tells the game's files from the mods', and what mods
 * add to packs and listings is charged to their part of the memory.
 */
#include "files/PlatformFileSystem.h"

#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "files/FileTree.h"
#include "files/MemoryPackFile.h"
#include "files/PackFile.h"
#include "files/PlatformQuilFile.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace
{
// Typed text (a prefix being completed) must not be read as an expression:
// "(" alone would not even compile.
std::string EscapeForRegex(const std::string& text)
{
    // The backslash is in the list too, so a typed one matches itself. For example, "a.b(" comes
    // out as "a\.b\(".
    static const std::string special = ".[]{}()\\*+?|^$";
    std::string escaped;
    for (char c : text) {
        if (special.find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
}

PlatformFileSystem::~PlatformFileSystem()
{
    DeleteAllTrees();
}

void PlatformFileSystem::PostStartup()
{
    theEventSystem->Fire("OnRequestMemoryPack", nullptr);
}

void PlatformFileSystem::Shutdown()
{
    DeleteAllTrees();
}

// The map owns the trees through raw pointers, so this is where they are freed. Both Shutdown and
// the destructor come here; the second call finds the map empty and does nothing. The copies
// GetTrees gives out do not keep a tree alive, so no lookup may still be using one.
void PlatformFileSystem::DeleteAllTrees()
{
    MutexLock lock(m_fileTreesMutex);
    while (!m_fileTrees.empty()) {
        FileTreeList& trees = m_fileTrees.begin()->second;
        for (FileTree* tree : trees)
            delete tree;
        trees.clear();
        m_fileTrees.erase(m_fileTrees.begin());
    }
}

// Takes over the tree, which must come from new since DeleteAllTrees deletes it. The place in the
// list matters: GetTrees reads it backwards, so a tree added later hides the same file in an
// earlier one. If the list cannot grow, the exception leaves the tree with the caller.
void PlatformFileSystem::AddFileTree(const BasicCaseInsensitiveString<>& basePathName, FileTree* tree)
{
    MutexLock lock(m_fileTreesMutex);
    m_fileTrees[basePathName].push_back(tree);
}

// Reports a refusal for a single pack. AddPackFiles calls MountPack itself instead, because it
// limits how many refusals get a line of their own.
void PlatformFileSystem::AddPackFile(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& packPath)
{
    const std::string why = MountPack(basePathName, packPath);
    if (!why.empty())
        theLog->Printf(Rgba::RED, "ERROR: The pack '%s' is left out: %s.\n", GetNameForMessages(packPath).c_str(),
                       why.c_str());
}

// The game's data comes in no pack: a pack is a mod's, and all it costs (its
// list of files, its place among the trees) is held to the mods' part of the
// memory, the pack left out whole when that part cannot hold it.
std::string PlatformFileSystem::MountPack(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& packPath)
{
    try {
        // Declared before the pack so that it outlives it: if anything below throws, the pack is
        // destroyed while the scope still stands.
        const DataFileMemory::Scope scope(packPath.GetStringVersion(), true);
        auto pack = std::make_unique<PackFile>(basePathName, packPath);
        pack->Initialize();
        AddFileTree(basePathName, pack.get());
        // Given up only once the list holds the pointer. Released before AddFileTree, the pack
        // would leak if the list could not grow; not released at all, it would be deleted here and
        // again by DeleteAllTrees.
        pack.release();
        return std::string();
    } catch (const std::bad_alloc&) {
        // Unwinding has already destroyed the pack and ended the scope when this runs, so the
        // description is made outside the mods' scope.
        char filled[DataFileMemory::DESCRIPTION_SIZE];
        DataFileMemory::Describe(filled, sizeof filled);
        return std::string("there is not enough memory for its list of files. ") + filled;
    }
}

void PlatformFileSystem::AddPackFiles(const BasicCaseInsensitiveString<>& basePathName, const QuilPath& directory,
                                      const std::string& pattern)
{
    // The folder's list of packs is the mods' too: those it cannot hold are
    // left out unread, and past the first few refused, a pack is counted,
    // not named, so that a mod's thousands of packs cost the game one line.
    std::set<QuilPath> packs;
    std::size_t unlisted = 0;
    // The paths are gathered first and mounted afterwards, so no tree is added while the listing
    // is still walking them. The set also gives a pack that two trees report a single mount.
    ListFiles(directory, pattern, false, SEARCH_FILES, [&](const QuilPath& path) {
        // After the first path that did not fit, the set is not tried again; the rest only add to
        // the count.
        if (unlisted > 0) {
            ++unlisted;
            return;
        }
        try {
            // Covers one insertion only, so what the trees allocate for the listing itself is
            // outside it.
            const DataFileMemory::Scope scope(directory.GetStringVersion() + "/", true, false);
            packs.insert(path);
        } catch (const std::bad_alloc&) {
            ++unlisted;
        }
    });
    constexpr std::size_t PACKS_NAMED = 4;
    std::size_t refused = 0;
    for (const QuilPath& packPath : packs) {
        const std::string why = MountPack(basePathName, packPath);
        // The count goes up only for a pack that gave a reason, since an empty one ends the test
        // first. The fifth refusal and later ones are counted without a line.
        if (!why.empty() && ++refused <= PACKS_NAMED)
            theLog->Printf(Rgba::RED, "ERROR: The pack '%s' is left out: %s.\n",
                           GetNameForMessages(packPath).c_str(), why.c_str());
    }
    if (refused + unlisted > PACKS_NAMED) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why,
                                       "the memory the game leaves mods cannot hold their lists of files");
        // Leaves out the packs already named above. With 2 refused and 5 unlisted the total is 7,
        // and the line says 7 - 2 = 5 more; with 6 refused and 3 unlisted it says 9 - 4 = 5.
        theLog->Printf(Rgba::RED, "ERROR: %zu more packs in '%s' are left out: %s.\n",
                       refused + unlisted - std::min(refused, PACKS_NAMED), GetNameForMessages(directory).c_str(),
                       why);
    }
}

// Needs RegisterMemoryPackBuffer to have been called first, and gives false otherwise. Each call
// that finds a buffer mounts another pack.
bool PlatformFileSystem::AddMemoryPackIfPresent()
{
    if (!s_memoryPackBufferPtr)
        return false;
    auto* pack = new MemoryPackFile(s_memoryPackBufferPtr, s_memoryPackBufferSize);
    pack->Initialize();
    // Mounted under no base name, the pack comes first in GetLookupOrder for every root, so its
    // files are found ahead of those in the root's own trees.
    AddFileTree(BasicCaseInsensitiveString<>(), pack);
    return true;
}

// Keeps the pointer and copies nothing, so the bytes must stay in place for as long as they are
// used. A null buffer is ignored and leaves an earlier registration standing.
void PlatformFileSystem::RegisterMemoryPackBuffer(const unsigned char* buffer, int size)
{
    if (!buffer)
        return;
    s_memoryPackBufferPtr = buffer;
    s_memoryPackBufferSize = size;
}

// Affects only later calls of AddMemoryPackIfPresent; a pack that is already mounted stays
// mounted.
void PlatformFileSystem::ForgetMemoryPackBuffer()
{
    s_memoryPackBufferPtr = nullptr;
    s_memoryPackBufferSize = 0;
}

// Callers here only test the result for null, to learn whether the root has an entry. To walk the
// trees they take the copy from GetTrees.
const PlatformFileSystem::FileTreeList* PlatformFileSystem::FindFileTreeList(const QuilPath& path) const
{
    MutexLock lock(m_fileTreesMutex);
    const auto found = m_fileTrees.find(path.GetBasePath());
    return found == m_fileTrees.end() ? nullptr : &found->second;
}

std::vector<FileTree*> PlatformFileSystem::GetTrees(const BasicCaseInsensitiveString<>& basePathName) const
{
    MutexLock lock(m_fileTreesMutex);
    const auto found = m_fileTrees.find(basePathName);
    if (found == m_fileTrees.end())
        return {};
    // Trees added as A, B, C come out as C, B, A. Being a copy, the result is not disturbed when
    // another thread adds a tree during the walk, and no tree is called with the mutex held.
    return std::vector<FileTree*>(found->second.rbegin(), found->second.rend());
}

std::vector<FileTree*> PlatformFileSystem::GetLookupOrder(const QuilPath& path) const
{
    std::vector<FileTree*> trees = GetTrees(BasicCaseInsensitiveString<>());
    std::vector<FileTree*> rootTrees = GetTrees(path.GetBasePath());
    // Only a memory pack is shared: most lookups need no copy.
    if (trees.empty())
        return rootTrees;
    // With M shared and A then B added to the root, the order is M, B, A.
    trees.insert(trees.end(), rootTrees.begin(), rootTrees.end());
    return trees;
}

bool PlatformFileSystem::DoesFileExist(const QuilPath& path)
{
    for (FileTree* tree : GetLookupOrder(path)) {
        if (tree->DoesFileExist(path.GetPath()))
            return true;
    }
    return false;
}

bool PlatformFileSystem::DoesDirectoryExist(const QuilPath& path)
{
    for (FileTree* tree : GetLookupOrder(path)) {
        if (tree->DoesDirectoryExist(path.GetPath()))
            return true;
    }
    return false;
}

std::set<QuilPath> PlatformFileSystem::GetFileList(const QuilPath& directory, const std::string& pattern,
                                                   bool recursive, FileSearchType type)
{
    std::set<QuilPath> result;
    // Outside the game's two roots, or without a list of the game's files, nothing can be told
    // apart, so every entry is taken with no scope around it.
    if (!IsKeptFromMods(directory)) {
        ListFiles(directory, pattern, recursive, type, [&result](const QuilPath& path) { result.insert(path); });
        return result;
    }
    // A folder of the game's data that mods may add to: the entries of the
    // mods' files are held as a mod's file is, in the mods' part of the
    // memory, so that the thousands of files a mod may add cost the game
    // nothing while their folder is read. Those past that part are left out
    // unread.
    const std::string list = directory.GetStringVersion() + "/";
    std::size_t leftOut = 0;
    ListFiles(directory, pattern, recursive, type, [&](const QuilPath& path) {
        // This goes by name alone, so a mod's file that replaces a listed one is kept here like
        // the game's. The test comes before the count below, so the game's files are still added
        // after a mod's entry has been refused.
        if (IsGameFile(path)) {
            result.insert(path);
            return;
        }
        if (leftOut > 0) {
            ++leftOut;
            return;
        }
        try {
            // Opened anew for each entry, so that only the mods' insertions are charged to it and
            // the game's entries above are not.
            const DataFileMemory::Scope scope(list, true, false);
            result.insert(path);
        } catch (const std::bad_alloc&) {
            ++leftOut;
        }
    });
    if (leftOut > 0) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "the memory the game leaves mods cannot hold the list of them");
        theLog->Printf(Rgba::RED, "ERROR: %zu of the mods' files in '%s' are left out: %s.\n", leftOut,
                       directory.GetStringVersion().c_str(), why);
    }
    return result;
}

// Hands each tree's finds straight to add, so a file held by two trees can be given twice; the
// callers here insert into a set, which drops the repeat.
void PlatformFileSystem::ListFiles(const QuilPath& directory, const std::string& pattern, bool recursive,
                                   FileSearchType type, const std::function<void(const QuilPath&)>& add)
{
    for (FileTree* tree : GetTrees(BasicCaseInsensitiveString<>()))
        tree->GetFileList(directory.GetPath(), pattern, recursive, type, add);
    // The shared trees have been asked by now, so what they found stays in the result even when
    // the root has no trees and the listing ends here.
    if (!FindFileTreeList(directory)) {
        theLog->Printf(Rgba::RED, "Could not GetFileList on empty base path");
        return;
    }
    for (FileTree* tree : GetTrees(directory.GetBasePath()))
        tree->GetFileList(directory.GetPath(), pattern, recursive, type, add);
}

std::list<std::string> PlatformFileSystem::GetListOfFilesBeginningWith(const std::string& prefix,
                                                                      const std::string& extension,
                                                                      const QuilPath& directory)
{
    if (!FindFileTreeList(directory))
        return {};
    // regex_match must match the whole name, hence the ".*" on the open side of each expression.
    // With the prefix "lev" and the extension "txt", "level1.txt" passes, while "mylevel.txt"
    // fails the first and "level1.txt.bak" the second.
    const boost::regex beginning(EscapeForRegex(prefix) + ".*");
    const boost::regex ending(".*\\." + EscapeForRegex(extension));

    // Gives each name once, however many trees hold it, and in sorted order. Only the root's own
    // trees are asked, not the shared ones.
    std::set<std::string> names;
    for (FileTree* tree : GetTrees(directory.GetBasePath())) {
        std::set<BasicPath<>> files;
        tree->GetDirectoryContents(directory.GetPath(), nullptr, &files);
        for (const BasicPath<>& file : files) {
            const std::string name = file.GetFileNamePart();
            if (boost::regex_match(name, beginning) && boost::regex_match(name, ending))
                names.insert(name);
        }
    }
    return std::list<std::string>(names.begin(), names.end());
}

PlatformQuilFile* PlatformFileSystem::OpenFile(const QuilPath& path, std::ios_base::openmode mode)
{
    // Anything without out or app counts as reading. A tree that gives no file does not end the
    // search; the next in lookup order is tried.
    if (!(mode & (std::ios_base::out | std::ios_base::app))) {
        for (FileTree* tree : GetLookupOrder(path)) {
            if (PlatformQuilFile* file = tree->OpenFile(path, path.GetPath(), mode))
                return file;
        }
        return nullptr;
    }

    // Output goes only to the root's writable trees: a read-only tree that
    // holds a file of the same name must neither answer nor refuse it.
    const QuilPath directory = path.GetDirectoryPart();
    // The result of MakeDirectory is not looked at: if the folder could not be made, opening the
    // file in the trees below decides the outcome.
    if (!DoesDirectoryExist(directory))
        MakeDirectory(directory);
    bool hasWritableTree = false;
    for (FileTree* tree : GetTrees(path.GetBasePath())) {
        if (!tree->IsWritable())
            continue;
        hasWritableTree = true;
        if (PlatformQuilFile* file = tree->OpenFile(path, path.GetPath(), mode))
            return file;
    }
    // Logs only when the root has no writable tree at all. When there was one but it gave no file,
    // null is returned without a line from here.
    if (!hasWritableTree) {
        theLog->Printf(Rgba::RED, "While trying to open file '%s' for writing, could not find writable file tree.",
                       path.GetTextForm().c_str());
    }
    return nullptr;
}

// Stops at the first tree that reports success with 0. The value returned here is 0 in every case,
// so a caller has to go by size, which is cleared first.
int PlatformFileSystem::ReadIntoBuffer(const QuilPath& path, std::string& buffer, unsigned int& size)
{
    size = 0;
    for (FileTree* tree : GetLookupOrder(path)) {
        if (tree->ReadIntoBuffer(path, buffer, size) == 0)
            break;
    }
    return 0;
}

std::optional<unsigned long> PlatformFileSystem::FindFileSize(const QuilPath& path)
{
    for (FileTree* tree : GetLookupOrder(path)) {
        // The test is whether there is a size, not whether it is above zero, so an empty file
        // counts as found and hides larger ones in later trees.
        if (const std::optional<unsigned long> size = tree->FindFileSize(path.GetPath()))
            return size;
    }
    return std::nullopt;
}

// The first of the root's own trees to hold the file answers; the shared trees are not asked. A
// file that none of them holds gives 0.
int64_t PlatformFileSystem::GetTimeFileModified(const QuilPath& path)
{
    for (FileTree* tree : GetTrees(path.GetBasePath())) {
        if (tree->DoesFileExist(path.GetPath()))
            return tree->GetTimeFileModified(path.GetPath());
    }
    return 0;
}

// When none of the root's trees holds the file, nothing is written to the three results, so a
// caller must set them beforehand to be able to tell.
void PlatformFileSystem::GetRealFileNameWithStartAndSize(const QuilPath& path, NativePath* file,
                                                         unsigned long* start, unsigned long* size)
{
    for (FileTree* tree : GetTrees(path.GetBasePath())) {
        if (tree->DoesFileExist(path.GetPath())) {
            tree->GetRealFileNameWithStartAndSize(path.GetPath(), file, start, size);
            return;
        }
    }
}

// With several writable trees this is the one added last. Null means the root cannot be written
// to, and each caller has to check for it.
FileTree* PlatformFileSystem::GetFirstWritableFileTree(const QuilPath& path)
{
    for (FileTree* tree : GetTrees(path.GetBasePath())) {
        if (tree->IsWritable())
            return tree;
    }
    return nullptr;
}

// Answers for the whole root, not the one file: a single tree of players' files makes every path
// under that root a player's, whether or not the file exists.
bool PlatformFileSystem::IsPlayersFile(const QuilPath& path)
{
    const auto trees = GetTrees(path.GetBasePath());
    return std::any_of(trees.begin(), trees.end(), [](const FileTree* tree) { return tree->HoldsPlayersFiles(); });
}

std::string PlatformFileSystem::GetNameForMessages(const QuilPath& path)
{
    for (FileTree* tree : GetLookupOrder(path)) {
        if (tree->DoesFileExist(path.GetPath()) || tree->DoesDirectoryExist(path.GetPath()))
            return tree->GetNameForMessages(path.GetPath());
    }
    // Nothing of that name exists yet, so the name is taken from the tree where MakeDirectory
    // would create it. A root without a writable tree falls back to the path's own text.
    if (FileTree* tree = GetFirstWritableFileTree(path))
        return tree->GetNameForMessages(path.GetPath());
    return path.GetTextForm();
}

// The first tree with something to say wins. An empty result means none had a reason, which
// ParseFile then reports as a file that was not found.
std::string PlatformFileSystem::DescribeNoFile(const QuilPath& path)
{
    for (FileTree* tree : GetLookupOrder(path)) {
        std::string why = tree->DescribeNoFile(path.GetPath());
        if (!why.empty())
            return why;
    }
    return std::string();
}

// The game's own files are its data folder's and the start-up pictures
// beside it on the disc; the list names the latter from the data folder.
std::optional<std::string> PlatformFileSystem::GetListedName(const QuilPath& path)
{
    const BasicCaseInsensitiveString<>& root = path.GetBasePath();
    if (root == BasicCaseInsensitiveString<>("GameDataPath"))
        return path.GetStringVersion();
    // The list's names start from the data folder, so a file beside it goes up one level:
    // "title.png" under this root becomes "../title.png", while "maps/a.txt" under GameDataPath
    // stays as it is. Paths under other roots have no listed name and are neither kind of file.
    if (root == BasicCaseInsensitiveString<>("GamePath"))
        return "../" + path.GetStringVersion();
    return std::nullopt;
}

// Without a list, or outside the two roots, the answer is false. Otherwise a file is a mod's
// unless the list has its name and also accepts its size, so a replacement under a listed name can
// be told by its size.
bool PlatformFileSystem::IsModFile(const QuilPath& path)
{
    const std::optional<std::string> name = GetListedName(path);
    if (!name)
        return false;
    // Threads that arrive during the first reading wait for it to finish, so none sees a half-read
    // list. ReadManifest must not come back through a method that makes this call: call_once on
    // the same flag from inside itself would never return.
    std::call_once(m_manifestRead, [this] { ReadManifest(); });
    if (m_manifest.IsEmpty())
        return false;
    // Only a file the list names needs its size asked: that of the file the
    // root's trees find, each tree asked once; 0 for one that only a shared
    // tree holds.
    if (!m_manifest.Names(*name))
        return true;
    std::optional<unsigned long> size;
    for (FileTree* tree : GetTrees(path.GetBasePath())) {
        if ((size = tree->FindFileSize(path.GetPath())))
            break;
    }
    if (!size) {
        const std::vector<FileTree*> shared = GetTrees(BasicCaseInsensitiveString<>());
        // A listed name that neither the root's trees nor the shared ones hold is answered as a
        // mod's file.
        if (std::none_of(shared.begin(), shared.end(),
                         [&path](FileTree* tree) { return tree->DoesFileExist(path.GetPath()); }))
            return true;
    }
    return !m_manifest.Holds(*name, size.value_or(0));
}

// Unlike IsModFile, this does not ask the size, so a listed name stays the game's even when a mod
// has replaced the file. Without a list, every file under the two roots counts as the game's.
bool PlatformFileSystem::IsGameFile(const QuilPath& path)
{
    const std::optional<std::string> name = GetListedName(path);
    if (!name)
        return false;
    std::call_once(m_manifestRead, [this] { ReadManifest(); });
    return m_manifest.IsEmpty() || m_manifest.Names(*name);
}

std::optional<DataSetManifest::Picture> PlatformFileSystem::FindGamesPicture(const QuilPath& path)
{
    const std::optional<std::string> name = GetListedName(path);
    if (!name)
        return std::nullopt;
    std::call_once(m_manifestRead, [this] { ReadManifest(); });
    return m_manifest.FindPicture(*name);
}

// Reads from m_manifestTree alone, so a pack or shared tree holding the same name cannot answer in
// its place. The list must accept both name and size. When a check fails, buffer is left untouched
// and size stays 0, the only sign the caller gets.
void PlatformFileSystem::ReadGamesOwnFile(const QuilPath& path, std::string& buffer, unsigned int& size)
{
    size = 0;
    if (path.GetBasePath() != BasicCaseInsensitiveString<>("GameDataPath") || !m_manifestTree)
        return;
    std::call_once(m_manifestRead, [this] { ReadManifest(); });
    const std::optional<unsigned long> found = m_manifestTree->FindFileSize(path.GetPath());
    if (found && m_manifest.Holds(path.GetStringVersion(), *found))
        m_manifestTree->ReadIntoBuffer(path, buffer, size);
}

// Only the folder's root matters, not the folder itself. GetFileList uses the answer to choose
// whether mods' entries are charged separately.
bool PlatformFileSystem::IsKeptFromMods(const QuilPath& folder)
{
    if (!GetListedName(folder))
        return false;
    std::call_once(m_manifestRead, [this] { ReadManifest(); });
    return !m_manifest.IsEmpty();
}

// A data folder without the list (a test's, a new game's) tells no file from
// a mod's, and nothing is said of it.
void PlatformFileSystem::ReadManifest()
{
    const QuilPath path("GameDataPath", DataSetManifest::FILE_NAME);
    std::string text;
    unsigned int size = 0;
    // Goes to the tree directly instead of through DoesFileExist, so a list in another mounted
    // tree is not taken for the game's.
    if (!m_manifestTree || !m_manifestTree->DoesFileExist(path.GetPath()))
        return;
    std::string why;
    const std::optional<unsigned long> bytes = m_manifestTree->FindFileSize(path.GetPath());
    // Checked before reading, so that a list over the limit is never loaded. When the size is not
    // known the reading goes ahead.
    if (bytes && *bytes > DataSetManifest::MOST_BYTES)
        why = "it holds " + std::to_string(*bytes) + " bytes, more than the " +
              std::to_string(DataSetManifest::MOST_BYTES) + " a list of the game's files may hold";
    else if (m_manifestTree->ReadIntoBuffer(path, text, size) != 0 || size == 0)
        return;
    else
        why = m_manifest.Read(std::string_view(text).substr(0, size));
    if (!why.empty())
        theLog->Printf(Rgba::RED, "ERROR: %s: %s; no memory is kept for the game's own files from the mods'.\n",
                       m_manifestTree->GetNameForMessages(path.GetPath()).c_str(), why.c_str());
}

// Asks one writable tree only. A file of the same name in another tree stays, so the path may
// still be found after a successful removal.
bool PlatformFileSystem::RemoveFile(const QuilPath& path)
{
    FileTree* tree = GetFirstWritableFileTree(path);
    if (!tree) {
        theLog->Printf(Rgba::RED, "While trying to remove file '%s', could not find writable file tree.",
                       path.GetTextForm().c_str());
        return false;
    }
    return tree->RemoveFile(path.GetPath());
}

bool PlatformFileSystem::RemoveEmptyDirectory(const QuilPath& path)
{
    FileTree* tree = GetFirstWritableFileTree(path);
    if (!tree) {
        theLog->Printf(Rgba::RED, "While trying to remove empty directory '%s', could not find writable file tree.",
                       path.GetTextForm().c_str());
        return false;
    }
    return tree->RemoveEmptyDirectory(path.GetPath());
}

// OpenFile calls this for a missing folder before it opens a file for output. A root without a
// writable tree gives a log line and false.
bool PlatformFileSystem::MakeDirectory(const QuilPath& path)
{
    FileTree* tree = GetFirstWritableFileTree(path);
    if (!tree) {
        theLog->Printf(Rgba::RED, "While trying to make directory '%s', could not find writable file tree.",
                       path.GetTextForm().c_str());
        return false;
    }
    return tree->MakeDirectory(path.GetPath());
}
