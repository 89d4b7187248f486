// libFuzzer target: a pack's dictionary read from memory, then every folder
// listed and every file read through the tree.
#include "files/MemoryPackFile.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace
{
// Listed names are taken as relative to the folder and joined to it with a slash, except at the
// root, whose path is empty: "a" at the root, then "a/b" below it.
void Walk(MemoryPackFile& pack, const BasicPath<>& folder, int depth)
{
    std::set<BasicPath<>> folders;
    std::set<BasicPath<>> files;
    pack.GetDirectoryContents(folder, &folders, &files);
    for (const BasicPath<>& file : files) {
        const BasicPath<> path =
            folder.GetAsString().empty() ? file : BasicPath<>(folder.GetAsString() + "/" + file.GetAsString());
        pack.DoesFileExist(path);
        pack.GetMemoryFile(path);
    }
    // Bounds the recursion however deep the dictionary nests: the root is depth 0, and folders at
    // depth 16 are still listed but not entered further.
    if (depth < 16)
        for (const BasicPath<>& child : folders)
            Walk(pack,
                 folder.GetAsString().empty() ? child : BasicPath<>(folder.GetAsString() + "/" + child.GetAsString()),
                 depth + 1);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The pack takes its size as an int, which a larger input would overflow.
    if (size > INT32_MAX)
        return 0;
    MemoryPackFile pack(data, static_cast<int>(size));
    pack.Initialize();
    Walk(pack, BasicPath<>(""), 0);
    return 0;
}
