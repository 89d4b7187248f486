// Writes the game's packs:
//     packtool FOLDER PACK.qpk              a pack of every file under FOLDER
//     packtool --module FOLDER MemPack.rso  the same pack inside the memory
//                                           pack module
//     packtool --module-list Zarel3.sel     the program's module list, which
//                                           the module is linked against
// Paths in the pack are relative to FOLDER with "/" separators, in byte
// order; the output file is left out when it lies inside FOLDER. A folder of
// more files, or longer paths, than the game reads from a pack is refused
// as soon as the listing finds them.
#include "files/PackFile.h"
#include "files/PackFileWriter.h"
#include "platform/host/HostModuleFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
int Fail(const std::string& message)
{
    std::fprintf(stderr, "packtool: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: packtool FOLDER PACK.qpk\n"
                         "       packtool --module FOLDER MemPack.rso\n"
                         "       packtool --module-list Zarel3.sel\n");
    return 2;
}

bool WriteFile(const fs::path& output, const std::string& bytes)
{
    std::ofstream out(output, std::ios_base::binary | std::ios_base::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Every regular file under the writer's folder, by relative path in byte
// order.
bool CollectFolder(const fs::path& folder, const fs::path& output, PackFileWriter& writer, std::string& error)
{
    std::error_code code;
    if (!fs::is_directory(folder, code))
        return error = "'" + folder.string() + "' is not a folder", false;
    const fs::path outputReal = fs::weakly_canonical(output, code);
    std::vector<std::string> files;
    uint64_t pathBytes = 0;
    for (fs::recursive_directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        if (!entry->is_regular_file(code) || fs::weakly_canonical(entry->path(), code) == outputReal)
            continue;
        if (files.size() == PackFile::MAXIMUM_ENTRIES)
            return error = "'" + folder.string() + "' holds more than " + std::to_string(PackFile::MAXIMUM_ENTRIES) +
                           " files, the most a pack may hold",
                   false;
        files.push_back(entry->path().lexically_relative(folder).generic_string());
        pathBytes += files.back().size();
        if (pathBytes > PackFile::MAXIMUM_PATH_BYTES)
            return error = "the paths of the files in '" + folder.string() + "' take more than " +
                           std::to_string(PackFile::MAXIMUM_PATH_BYTES) + " bytes, the most a pack's paths may take",
                   false;
    }
    if (code)
        return error = "could not list '" + folder.string() + "': " + code.message(), false;
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        if (!writer.AddHostFile(path))
            return error = "could not read '" + (folder / path).string() + "'", false;
    }
    return true;
}
}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--module-list") {
        if (!WriteFile(args[1], HostModuleFile::Write(true, 0, {}, {}, {})))
            return Fail("could not write '" + args[1] + "'");
        return 0;
    }

    const bool module = !args.empty() && args[0] == "--module";
    if (args.size() != (module ? 3u : 2u))
        return Usage();
    const fs::path folder = args[module ? 1 : 0];
    const fs::path output = args[module ? 2 : 1];

    PackFileWriter writer(folder);
    std::string error;
    if (!CollectFolder(folder, output, writer, error))
        return Fail(error);

    if (module) {
        const auto pack = writer.Write();
        if (!pack)
            return Fail("the files do not fit in a pack (4 GiB at most)");
        if (!WriteFile(output, HostModuleFile::Write(false, 0, {}, {"GetMemoryPack"}, *pack)))
            return Fail("could not write '" + output.string() + "'");
        return 0;
    }
    std::ofstream out(output, std::ios_base::binary | std::ios_base::trunc);
    if (!out || !writer.Write(out))
        return Fail("could not write the pack '" + output.string() + "' (4 GiB at most)");
    out.close();
    return out ? 0 : Fail("could not write '" + output.string() + "'");
}
