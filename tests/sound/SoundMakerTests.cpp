#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The default sounds are what the sound maker makes, byte for byte.
TEST(SoundMaker, RemakesTheDefaultSoundsExactly)
{
    const fs::path tool = fs::path(QUIL_ZAREL3_PATH).parent_path() / "soundmaker";
    if (!fs::exists(tool))
        GTEST_SKIP() << "the sound maker is not built";
    const fs::path folder = fs::temp_directory_path() / ("quil-soundmaker-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const ProgramRun run = RunShellCommand("'" + tool.string() + "' '" + folder.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;

    const fs::path data = fs::path(QUIL_SOURCE_DIR) / "data" / "sound";
    int files = 0;
    for (const fs::directory_entry& made : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_TRUE(ReadFile(made.path()) == ReadFile(data / made.path().filename())) << made.path().filename();
    }
    EXPECT_EQ(files, 70);
    fs::remove_all(folder);
}
}
