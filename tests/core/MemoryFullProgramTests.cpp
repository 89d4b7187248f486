// The program over data that fills the memory while it starts: it never
// ends through terminate, and each file it can go on without is named and
// left out, and the title comes; a UI file of the game's own that a mod
// replaced with more than the memory holds ends the start. (The report of
// what filled the memory is DataFileMemory's, tested with it.) The save
// folder is left as it was.
#include "core/DataFileMemory.h"
#include "files/PackFileWriter.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/core/ModDisc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace MemoryFullProgram
{
namespace fs = std::filesystem;
using ModDisc::CopyDisc;
using ModDisc::RunOnDisc;
using ModDisc::WriteAnimationSets;
using ModDisc::WriteNumbered;
using FileTestSupport::TempFolder;

// Screens of 1,000 labels each, 43 KB a file: every file is within every
// bound the UI files have, and thirty of them fill the first region.
void AddScreens(const fs::path& data, int count)
{
    for (int file = 1; file <= count; ++file) {
        std::ofstream screen(data / "UIScreens" / ("Extra" + std::to_string(file) + ".txt"));
        screen << "screen Extra" << file << "\n{\n";
        for (int label = 0; label < 1000; ++label)
            screen << "\twidget Label Label" << 1000 + label << "\n\t{\n\t\tsize 10 10\n\t}\n";
        screen << "}\n";
    }
}

// Forty of the menus' pictures as textures of 1 MiB each (512 x 512): more
// than the smaller second region holds decoded, and little enough for the
// test's own first region, which the tests before it share.
void EnlargeTextures(const fs::path& data)
{
    const std::vector<uint8_t> rgba(512 * 512 * 4, 128);
    const std::string texture = TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 512, 512);
    std::set<fs::path> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "gfx/ui"))
        if (entry.path().extension() == ".tpl" && !entry.path().stem().string().ends_with("_alpha"))
            pictures.insert(entry.path());
    for (auto picture = pictures.begin(); picture != pictures.end() && std::distance(pictures.begin(), picture) < 40;
         ++picture)
        std::ofstream(*picture, std::ios::binary) << texture;
}

struct Shape
{
    const char* name;
    std::function<void(const fs::path& data)> change;
    std::vector<std::string> said;
    // "NAME=value " pairs for the program.
    std::string environment;
};

// The sanitizer build keeps less in the second region: its pictures fill a
// smaller one.
#if QUIL_REPLACE_GLOBAL_NEW
const char* const SMALLER_SECOND_REGION = "QUIL_MEM2_SIZE=20M ";
#else
const char* const SMALLER_SECOND_REGION = "QUIL_MEM2_SIZE=12M ";
#endif

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes = {
        // A name that a word of a text file could not be, within the bound on
        // a text file's size: its reading and showing took more than the
        // first region had.
        {"RankOfTwoMillionLetters",
         [](const fs::path& data) {
             std::ofstream ranks(data / "Ranks.txt");
             ranks << "0 ";
             for (int i = 0; i < 2000; ++i)
                 ranks << std::string(1000, 'A');
             ranks << "\n1000 Scribe\n";
         },
         {"Ranks.txt: the name of rank 1 is longer than the 65536 bytes a word may hold; the ranks end there."},
         ""},
        // The second region, where pictures are decoded, in every build.
        // Pictures in place of the game's give way to the stand-in.
        {"FortyLargeTexturesInASmallerSecondRegion", EnlargeTextures,
         {"WARNING: The mod's picture 'gfx/ui/", "a stand-in is drawn in its place."}, SMALLER_SECOND_REGION},
    };
    // The sanitizer build's objects come from the system's allocator: the
    // first region's bound holds only in the other builds.
#if QUIL_REPLACE_GLOBAL_NEW
    for (const int screens : {30, 45})
        shapes.push_back({screens == 30 ? "ThirtyScreens" : "FortyFiveScreens",
                          [screens](const fs::path& data) { AddScreens(data, screens); },
                          {"ERROR: UI file 'UIScreens/Extra",
                           "the folders whose files took the most: 'UIScreens/' ("},
                          ""});
#endif
    return shapes;
}

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

class MemoryFull : public testing::TestWithParam<Shape>
{
};

TEST_P(MemoryFull, LeavesOutWhatDoesNotFitAndKeepsTheSaves)
{
    const Shape& c = GetParam();
    TempFolder disc;
    TempFolder save;
    CopyDisc(disc);
    c.change(disc.Path() / "data");
    disc.Write("close.txt", "3.0 press 2\n3.05 release 2\n16.0 close\n");
    save.Write("GameVars.txt", "DetailLevel 0.5\n");
    save.Write("Binds.cfg", "bind F3 \"Help\"\n");

    const ProgramRun run = RunOnDisc(disc, save, disc.Path() / "close.txt", c.environment);
    const std::string shown = run.output.substr(0, 30000);
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("could not load its data: it is too big for the game"), std::string::npos) << shown;
    EXPECT_EQ(run.status, 0) << shown;
    EXPECT_EQ(run.output.find("ASSERTION FAILURE:"), std::string::npos) << shown;
    for (const std::string& line : c.said)
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << shown;
    EXPECT_EQ(save.Read("GameVars.txt"), "DetailLevel 0.5\n");
    EXPECT_EQ(save.Read("Binds.cfg"), "bind F3 \"Help\"\n");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MemoryFull, testing::ValuesIn(Shapes()),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// Mods whose files sort before the game's own and take all the memory the
// game leaves them: the game's own files are read whole, Free Play's first
// level is played to its tally, and every file named as too big is the
// mod's ("Mod" in its name).
struct ModShape
{
    const char* name;
    std::function<void(const fs::path& disc)> add;
};

const ModShape MOD_SHAPES[] = {
    {"SixtyFourScreensSortingFirst",
     [](const fs::path& disc) {
         for (int i = 0; i < 64; ++i)
             WriteNumbered(disc / "data/UIScreens" / ("AMod" + std::to_string(100 + i) + ".txt"),
                           "screen AMod" + std::to_string(i) + " {\n", "widget Label w% { size 4 4 }", 1000, "}\n");
     }},
    // Past the bound on screens, which the game's own are not held to.
    {"FiveThousandSmallScreensSortingFirst",
     [](const fs::path& disc) {
         for (int i = 0; i < 5'000; ++i)
             WriteNumbered(disc / "data/UIScreens" / ("AMod" + std::to_string(10'000 + i) + ".txt"),
                           "screen AMod" + std::to_string(i) + " {\n", "widget Label w% { size 4 4 }", 1, "}\n");
     }},
    {"AHundredAndTwentyEightAnimationSetsSortingFirst", [](const fs::path& disc) { WriteAnimationSets(disc, 128); }},
    {"AHundredThousandTexts",
     [](const fs::path& disc) {
         WriteNumbered(disc / "data/locale/strings/EnglishMod.txt", "", "#P% \"abc\"", 100'000, "");
     }},
    {"SixteenPacksAtTheirBounds",
     [](const fs::path& disc) {
         PackFileWriter writer;
         for (int i = 0; i < 16'384; ++i)
             writer.AddFile("d" + std::to_string(10'000 + i) + "/" + std::string(50, 'x'), "x");
         const fs::path pack = disc / "Mod00.qpk";
         std::ofstream(pack, std::ios::binary) << writer.Write().value();
         for (int i = 1; i < 16; ++i)
             fs::copy_file(pack, disc / ("Mod" + std::to_string(10 + i) + ".qpk"));
     }},
// Far past the part: the sanitizers' allocator keeps no part, and would
// only read all of these, slowly.
#if QUIL_REPLACE_GLOBAL_NEW
    // Thousands refused once the part is full: what they cost after their
    // refusal (the lines naming them, the holes their reading leaves) is not
    // the game's.
    {"SixThousandEffectsSortingFirst",
     [](const fs::path& disc) {
         const fs::path effects = disc / "data/effects";
         for (int i = 0; i < 6'000; ++i)
             fs::copy_file(effects / "end_level_01.effect", effects / ("AMod" + std::to_string(10'000 + i) + ".effect"));
     }},
    // The sets fill the part; the list of the effects folder then finds no
    // room there, and the mod's effects are left out unread, in one line.
    {"TwoHundredFiftySixSetsThenTenThousandEffects",
     [](const fs::path& disc) {
         WriteAnimationSets(disc, 256);
         for (int i = 0; i < 10'000; ++i)
             std::ofstream(disc / "data/effects" / ("AMod" + std::to_string(10'000 + i) + ".effect"))
                 << "Version 2\nEffectDefinition\n{\n}\n";
     }},
    // Frames beside the red ball's, which the game's own set lists by its
    // pattern: those the part cannot hold are left out of it.
    {"TwentyThousandFramesBesideTheRedBalls",
     [](const fs::path& disc) {
         const fs::path red = disc / "data/gfx/balls/normal/red";
         for (int i = 0; i < 20'000; ++i)
             fs::copy_file(red / "roll00.tpl", red / ("rollMod" + std::to_string(10'000 + i) + ".tpl"));
     }},
    {"TwentyThousandLevelThumbnails",
     [](const fs::path& disc) {
         const fs::path maps = disc / "data/maps";
         fs::create_directory(maps / "AMod");
         for (int i = 0; i < 20'000; ++i)
             fs::copy_file(maps / "quarry/thumb_back_01.tpl", maps / "AMod" / ("thumb_" + std::to_string(i) + ".tpl"));
     }},
#endif
};

void PrintTo(const ModShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class ModFillingItsPart : public testing::TestWithParam<ModShape>
{
};

TEST_P(ModFillingItsPart, LeavesTheGamesOwnFilesWholeAndALevelPlaysToItsTally)
{
    TempFolder disc;
    TempFolder save;
    CopyDisc(disc);
    GetParam().add(disc.Path());

    const ProgramRun run =
        RunOnDisc(disc, save, fs::path(QUIL_SOURCE_DIR) / "tests/data/play/freeplay-win.script");
    const std::string log = save.Read("Logs/application.log");
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 30000);
    std::size_t at = 0;
    for (const char* step : {"GameUI: pushing screen EndOfLevelFreePlayClassic",
                             "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                             "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus"}) {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << log.substr(0, 30000);
    }
    // A parser's report names the file on the line before its reason.
    std::istringstream lines(log);
    std::string before;
    for (std::string line; std::getline(lines, line); before = line) {
        if (line.find("too big for the game") == std::string::npos && line.find("left out") == std::string::npos)
            continue;
        // A count's line names where the mods' things are, not one of them.
        if (line.find(" of the mods' ") != std::string::npos)
            continue;
        const std::string& named = line.find('\'') == std::string::npos ? before : line;
        const std::size_t name = named.find('\'');
        ASSERT_NE(name, std::string::npos) << line;
        EXPECT_NE(named.substr(name, named.find('\'', name + 1) - name).find("Mod"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ModFillingItsPart, testing::ValuesIn(MOD_SHAPES),
                         [](const testing::TestParamInfo<ModShape>& info) { return std::string(info.param.name); });

// A mod that replaces one of the game's own UI files (the title's, the
// tally's) with more screens than the mods' part holds: the game cannot go
// without that file, so the start ends with one report naming it and what
// filled the memory, never a game with no title or a level won without its
// tally; the report gives the file one figure, in its text and its list.
struct ReplacedShape
{
    const char* name;
    const char* file;
    int screens;
};

const ReplacedShape REPLACED_SHAPES[] = {
    {"TitlesFileWithFortyFiveMoreScreens", "UIScreenLayout.txt", 45},
    {"TallysFileWithThirtyMoreScreens", "UIScreens/EndOfLevel.txt", 30},
};

void PrintTo(const ReplacedShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class GamesFileTooBig : public testing::TestWithParam<ReplacedShape>
{
};

TEST_P(GamesFileTooBig, EndsTheStartNamingIt)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    const ReplacedShape& c = GetParam();
    TempFolder disc;
    TempFolder save;
    CopyDisc(disc);
    for (int i = 0; i < c.screens; ++i)
        WriteNumbered(disc.Path() / "data" / c.file, "\nscreen Replaced" + std::to_string(i) + " {\n",
                      "widget Label w% { size 4 4 }", 1000, "}\n", std::ios::app);
    disc.Write("close.txt", "16.0 close\n");

    const ProgramRun run = RunOnDisc(disc, save, disc.Path() / "close.txt");
    const std::string shown = run.output.substr(0, 30000);
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("There is no screen"), std::string::npos) << shown;
    const std::size_t reported = run.output.find("ASSERTION FAILURE:");
    ASSERT_NE(reported, std::string::npos) << shown;
    const std::string report = run.output.substr(reported);
    EXPECT_EQ(report.find("ASSERTION FAILURE:", 1), std::string::npos) << report;
    const std::string file = std::string("'") + c.file + "'";
    EXPECT_NE(report.find("\n   The UI file " + file +
                          ", which the game cannot go without, gave no screen: it is too big for the game"),
              std::string::npos)
        << report;
    // The only mod's file: its folder holds it alone.
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(
        report, figures,
        std::regex("\nThe mods' files filled the ([0-9]+) KiB of blocks of MEM1 that the game leaves them \\(with ([0-9]+) of "
                   "its [0-9]+ KiB of small objects\\): MEM1 had no room for "
                   "[0-9]+ bytes while " + file + " was read \\(it held ([0-9]+) KiB when refused\\); the mods' "
                   "files that took the most of it \\(what each kept, or held when refused\\): " + file +
                   " \\(([0-9]+) KiB\\); the folders whose files took the most: [^(]+ \\(1 files, ([0-9]+) "
                   "KiB\\)\\.\n")))
        << report;
    EXPECT_EQ(figures[3].str(), figures[4].str()) << report;
    EXPECT_EQ(figures[3].str(), figures[5].str()) << report;
    // What the file held is what filled the part, but for what a refused
    // file's reader may take to name it.
    EXPECT_NEAR(std::stol(figures[1].str()) + std::stol(figures[2].str()), std::stol(figures[3].str()),
                DataFileMemory::REPORT_BYTES / 1024)
        << report;
}

INSTANTIATE_TEST_SUITE_P(Shapes, GamesFileTooBig, testing::ValuesIn(REPLACED_SHAPES),
                         [](const testing::TestParamInfo<ReplacedShape>& info) {
                             return std::string(info.param.name);
                         });
// A mod that replaces the game's set of the balls' animations with a bigger
// one, read after the mod's other sets filled the mods' part: the start ends
// for a ball's missing roll, and its report names the game's set first, not
// among the mod's hundreds.
TEST(GamesSetRefused, EndsTheStartNamingItFirst)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    TempFolder disc;
    TempFolder save;
    CopyDisc(disc);
    WriteAnimationSets(disc.Path(), 512);
    WriteNumbered(disc.Path() / "data/anims/Balls.animset", "\n",
                  "Sequence { name BallsMore_% fileName gfx/balls/normal/red/roll playbackRate 24 }", 100, "",
                  std::ios::app);

    const std::string report = ModDisc::RunToTheStartsReport(disc, save);
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.find("Could not find ball roll anim name 'BallRoll_red': the animation sets "
                          "'anims/Balls.animset', 'anims/AMod"),
              std::string::npos)
        << report;
}
}
