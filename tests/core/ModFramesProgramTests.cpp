// The program over a mod whose frames the memory leaves out: a mod that
// fills the mods' part with its sets, then gives the balls' roll frames
// names of its own (the same pictures), leaves the game's roll sequences
// with no frame. The start ends, and its report names the game's set and
// the frames' folder, and why they were left out, before the mod's sets.
#include "tests/core/ModDisc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace ModFramesProgram
{
namespace fs = std::filesystem;
using FileTestSupport::TempFolder;
using ModDisc::CopyDisc;
using ModDisc::WriteAnimationSets;

TEST(ModFramesLeftOut, EndTheStartNamingTheGamesSetAndTheFramesFolder)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    TempFolder disc;
    TempFolder save;
    CopyDisc(disc);
    WriteAnimationSets(disc.Path(), 512);
    int renamed = 0;
    for (const fs::directory_entry& colour : fs::directory_iterator(disc.Path() / "data/gfx/balls/normal")) {
        for (const fs::directory_entry& frame : fs::directory_iterator(colour.path())) {
            const std::string name = frame.path().filename().string();
            if (std::regex_match(name, std::regex("roll[0-9]+\\.tpl"))) {
                fs::rename(frame.path(), colour.path() / ("rollz" + name.substr(4)));
                ++renamed;
            }
        }
    }
    ASSERT_GT(renamed, 0);

    const std::string report = ModDisc::RunToTheStartsReport(disc, save);
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(std::regex_search(
        report, std::regex("Could not find ball roll anim name 'BallRoll_([a-z]+)': its sequence in "
                           "'anims/Balls\\.animset' has no frame: the mods' frames in 'gfx/balls/normal/\\1/' were "
                           "left out: the mods' part of MEM[12] is full: [^;]+; the animation sets "
                           "'anims/Balls\\.animset', 'anims/AMod")))
        << report;
}
}
