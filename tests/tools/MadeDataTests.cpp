#include "platform/host/TPLFile.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The art tool is built beside the game when cairo and FreeType are there.
fs::path ArtMakerPath() { return fs::path(QUIL_ZAREL3_PATH).parent_path() / "artmaker"; }

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every file the tools make is committed as they make it now: a changed
// tool cannot leave stale data behind.
TEST(MadeData, TheToolsRemakeTheCommittedFilesByteForByte)
{
    if (!fs::exists(ArtMakerPath()))
        GTEST_SKIP() << "the art tool was not built (cairo or FreeType missing); install them with scripts/setup";
    FileTestSupport::TempFolder folder;
    const std::string command = "'" + ArtMakerPath().string() + "' all '" + (folder.Path() / "data").string() +
                                "' '" + (folder.Path() / "banner").string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int made = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), folder.Path());
        const fs::path committed = fs::path(QUIL_SOURCE_DIR) / relative;
        ++made;
        ASSERT_TRUE(fs::exists(committed)) << relative << " is made by the tools but not committed";
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(committed))
            << relative << " differs from what the tools make now: run tools/make-data.sh and commit";
    }
    EXPECT_GT(made, 0);
}

// The list of the game's own files names every file of the data, and the
// start-up pictures beside it, at its size, and a texture file with its
// pixel size: a file changed or added without remaking the list would
// count as a mod's, and its memory would be held to the mods' part; a
// picture's pixel size tells what a mod's file in its place may keep.
TEST(MadeData, TheListOfTheGamesOwnFilesMatchesTheData)
{
    const fs::path data = fs::path(QUIL_SOURCE_DIR) / "data";
    std::vector<std::string> lines;
    for (const fs::path& folder : {data, data / "../splash", data / "../StrapScreens"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string relative = fs::relative(entry.path(), data).generic_string();
            if (!entry.is_regular_file() || relative == "Manifest.txt")
                continue;
            std::string size = std::to_string(entry.file_size()) + " ";
            if (entry.path().extension() == ".tpl") {
                const std::string head = ReadBytes(entry.path()).substr(0, 64);
                uint16_t width = 0, height = 0;
                ASSERT_TRUE(TPLFile::ReadPixelSize(head.data(), head.size(), width, height)) << relative;
                size += std::to_string(width) + "x" + std::to_string(height) + " ";
            }
            lines.push_back(size + relative);
        }
    }
    // In the order of their paths, which follow the sizes.
    const auto path = [](const std::string& line) {
        const std::size_t size = line.find(' ') + 1;
        const std::size_t pixels = line.find(' ', size);
        return line.ends_with(".tpl") ? line.substr(pixels + 1) : line.substr(size);
    };
    std::sort(lines.begin(), lines.end(),
              [&path](const std::string& a, const std::string& b) { return path(a) < path(b); });
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\n";
    EXPECT_TRUE(ReadBytes(data / "Manifest.txt") == expected) << "data/Manifest.txt is out of date: run tools/make-data.sh";
}
}
