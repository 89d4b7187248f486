/*
 * Builds the shared tree operations on the few virtual calls each kind of tree supplies. Listing
 * runs through VisitDirectory, so a tree that overrides it changes how GetFileList walks too.
 * Making a folder path comes down to one MakeSingleDirectory call for each level, from the root
 * down.
 */
#include "files/FileTree.h"

#include "core/LogSystem.h"
#include "files/QuilPath.h"

#include <boost/regex.hpp>


int FileTree::ReadIntoBuffer(const QuilPath&, std::string&, unsigned int& size)
{
    size = 0;
    return 0;
}

std::optional<unsigned long> FileTree::FindFileSize(const BasicPath<>& path)
{
    if (!DoesFileExist(path))
        return std::nullopt;
    // Starts at 0 so that a tree that writes no size still gives a defined result.
    unsigned long size = 0;
    GetRealFileNameWithStartAndSize(path, nullptr, nullptr, &size);
    return size;
}

void FileTree::VisitDirectory(const BasicPath<>& directory, const EntryVisitor& visit)
{
    std::set<BasicPath<>> folders;
    std::set<BasicPath<>> files;
    GetDirectoryContents(directory, &folders, &files);
    // Files come before folders, each kind in the set's order.
    for (const BasicPath<>& name : files)
        visit(name.GetAsString(), false);
    for (const BasicPath<>& name : folders)
        visit(name.GetAsString(), true);
}

void FileTree::GetFileList(const BasicPath<>& directory, const std::string& pattern, bool recursive,
                           PlatformFileSystem::FileSearchType type, const std::function<void(const QuilPath&)>& add)
{
    boost::regex expression;
    try {
        expression.assign(pattern);
    } catch (const boost::regex_error& error) {
        theLog->Printf(Rgba::RED, "Could not list files matching '%s': %s", pattern.c_str(), error.what());
        return;
    }
    const bool wantsFiles =
        type == PlatformFileSystem::SEARCH_FILES || type == PlatformFileSystem::SEARCH_FILES_AND_DIRECTORIES;
    const bool wantsFolders =
        type == PlatformFileSystem::SEARCH_DIRECTORIES || type == PlatformFileSystem::SEARCH_FILES_AND_DIRECTORIES;
    // Each entry is handed on as it is met, a sub-folder walked when it is:
    // what the walk holds is one entry's path for each level it is down.
    std::function<void(const BasicPath<>&)> walk = [&](const BasicPath<>& folder) {
        VisitDirectory(folder, [&](const std::string& name, bool isDirectory) {
            // The pattern is tried on the entry's own name, never its path.
            if ((isDirectory ? wantsFolders : wantsFiles) && name != "Thumbs.db" &&
                boost::regex_match(name, expression)) {
                const QuilPath listed(m_basePathName, folder / BasicPath<>(name));
                if (!isDirectory)
                    NoteListed(listed.GetPath());
                add(listed);
            }
            // Outside the match test on purpose: with a pattern such as ".*\.txt", a folder "gfx"
            // is not listed but is still walked.
            if (isDirectory && recursive)
                walk(folder / BasicPath<>(name));
        });
    };
    walk(directory);
}

bool FileTree::MakeDirectory(const BasicPath<>& path)
{
    if (!m_isWritable)
        return false;

    std::vector<std::string> components;
    const std::string& text = path.GetAsString();
    size_t start = 0;
    // Empty segments are dropped: "a//b/" gives "a" and "b". The last pass may start at the text's
    // very end, where nothing is left to add.
    while (start <= text.size()) {
        const size_t slash = text.find('/', start);
        const size_t end = slash == std::string::npos ? text.size() : slash;
        if (end > start)
            components.push_back(text.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // A path without a named segment, "" or "/", is tried as it stands.
    if (components.empty())
        components.push_back(text);

    BasicPath<> built;
    bool made = false;
    for (const std::string& component : components) {
        built = built / BasicPath<>(component);
        // For "a/b" this makes "a", then "a/b". A parent's result is overwritten, so one that
        // fails, perhaps because it exists, does not stop the rest.
        made = MakeSingleDirectory(built);
    }
    return made;
}

std::string FileTree::GetNameForMessages(const BasicPath<>& path) const
{
    return QuilPath(m_basePathName, path).GetTextForm();
}
