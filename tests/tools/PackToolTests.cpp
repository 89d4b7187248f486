#include "files/MemoryPackFile.h"
#include "files/PackFile.h"
#include "tests/ProgramRun.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

ProgramRun PackFolder(const fs::path& folder, const fs::path& pack)
{
    const fs::path tool = fs::path(QUIL_ZAREL3_PATH).parent_path() / "packtool";
    return RunShellCommand("'" + tool.string() + "' '" + folder.string() + "' '" + pack.string() + "'");
}

// Empty files in the folder, named by their numbers padded with "x" to the
// length given.
void MakeFiles(const fs::path& folder, int first, int last, size_t nameLength)
{
    fs::create_directories(folder);
    for (int i = first; i <= last; ++i) {
        std::string name = std::to_string(i);
        std::ofstream(folder / (name + std::string(nameLength - name.size(), 'x')));
    }
}

// A folder the game could not read as a pack is refused by the tool as its
// listing finds it, before the list outgrows the tool's memory, and no pack
// is written.
TEST(PackTool, RefusesAFolderOfMoreFilesOrLongerPathsThanAPackHolds)
{
    FileTestSupport::TempFolder folder;
    const fs::path pack = folder.Path() / "out.qpk";
    const int entries = static_cast<int>(PackFile::MAXIMUM_ENTRIES);
    // Paths of 250 bytes: the most a pack's paths may take together, in
    // fewer files than it may hold.
    const int longNames = static_cast<int>(PackFile::MAXIMUM_PATH_BYTES / 250 + 1);
    const struct
    {
        const char* what;
        int files;
        size_t nameLength;
        std::string refusal;
    } cases[] = {
        // Paths of 60 bytes, 960 KiB together, in a deep folder: a pack the
        // game reads, which the tool must hold in its memory.
        {"as many files as a pack holds", entries, 60, ""},
        {"one file more", entries + 1, 60,
         "holds more than " + std::to_string(entries) + " files, the most a pack may hold"},
        {"long paths", longNames, 250,
         "take more than " + std::to_string(PackFile::MAXIMUM_PATH_BYTES) + " bytes, the most a pack's paths may take"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases of one name length share a folder, each adding files.
        const fs::path files = folder.Path() / std::string(200, 'd') / std::to_string(c.nameLength);
        MakeFiles(files, 1, c.files, c.nameLength);
        fs::remove(pack);
        const ProgramRun run = PackFolder(files, pack);
        if (!c.refusal.empty()) {
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("packtool: "), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(c.refusal), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos) << run.output;
            EXPECT_FALSE(fs::exists(pack));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream stream(pack, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        MemoryPackFile read(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        read.Initialize();
        EXPECT_TRUE(read.DoesFileExist(BasicPath<>("1" + std::string(c.nameLength - 1, 'x'))));
        EXPECT_TRUE(read.DoesFileExist(BasicPath<>(std::to_string(c.files) + std::string(c.nameLength - 5, 'x'))));
    }
}
}
