// The game's own memory over every kind of file a mod may add: with the
// mods' part of the memory already full, twenty thousand files of one kind
// cost the game no more than none, however long their names; whatever their
// reading takes is the mods' part's, or is refused. And a mod's pictures in
// play, where the part has room for them: what their drawing takes is the
// mods' too.
//
// The kinds of file the game finds by listing a folder, or reads under a
// name a mod may add or replace, and their readers:
//   kind                      where (GameDataPath: the disc's data)          reader
//   UI screens                UIScreens/**/*.txt, *.uiscreen (listed)         GameUI
//   animation sets            anims/**/*.animset (listed)                     AnimSystem
//   effects                   effects/**/*.effect (listed)                    EffectSystem
//   frames found by pattern   <sequence's folder>/<name>* (listed)            FrameFileLister, AnimSequence
//   level thumbnails          maps/**/thumb_* (listed)                        TheGame, TextureManager
//   string files              locale/strings/<language>*.txt (listed)         LocalizedStringTable
//   packs                     the disc's *.qpk (listed)                       PlatformFileSystem
//   start screens, splash     the disc's StrapScreens/<language>/*, splash/*  FullScreenPicture
//   config files              *.cfg (listed only to complete a typed name)    ConfigFileLoader
//   sounds                    sound/* (by the names GameSounds.txt gives)     Sound2D
//   levels, maps, stages      levels/**, maps/** (by the names of the lists)  StagesParser, MapInfoParser
//   ranks, styles, defs       Ranks.txt, UIStyles.txt, … (replaced only)      RankInfo, ParseFile's readers
// The player's profiles are listed too, but from the save folder: no mod's.
// The files replaced one at a time are held by the tests of their readers
// and by the memory-full tests; here are the kinds a mod may add thousands of.
#include "files/PackFileWriter.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/core/ModDisc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ModKindsProgram
{
namespace fs = std::filesystem;
using FileTestSupport::TempFolder;

constexpr int FILES = 20'000;
// The game's peak came out to the byte as with none for most kinds; 64 KiB
// leaves room for the order its loading threads take memory in, and a list
// of 20,000 entries of a pointer each would already pass it, as would the
// texels of four of a mod's frames drawn.
constexpr long TOLERANCE = 64 * 1024;
// Past the bound on a name a mod's file may have on most file systems less
// the longest folder it goes in.
constexpr std::size_t LONG_NAME = 240;

// A picture of 8 x 8, for the kinds that are pictures.
std::string SmallPicture()
{
    const std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    return TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 8, 8);
}

// A copy of a frame of the red ball's roll: drawn, its texels take 4.6 KB.
std::string BallFrame()
{
    std::ifstream frame(fs::path(QUIL_SOURCE_DIR) / "data/gfx/balls/normal/red/roll00.tpl", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(frame), std::istreambuf_iterator<char>());
}

// A pack that holds one small file.
std::string SmallPack()
{
    PackFileWriter writer;
    writer.AddFile("ModPack.txt", "x");
    return writer.Write().value();
}

struct Kind
{
    const char* name;
    // The disc's folder that holds them, and how their names begin and end.
    const char* folder;
    const char* prefix;
    const char* extension;
    // The file's bytes, given its name without the extension.
    std::function<std::string(const std::string& stem)> bytes;
    // Whether Free Play's level is loaded by the end of the run.
    bool isLevelReached = true;
    // What the game keeps more of its own for having any file of the kind,
    // however many: a start screen of a mod's keeps the game's four loaded
    // while it is shown.
    long ownMore[2] = {0, 0};
};

const Kind KINDS[] = {
    {"UIScreens", "data/UIScreens", "", ".txt",
     [](const std::string& stem) { return "screen " + stem + " {\n\twidget Label w { size 4 4 }\n}\n"; }},
    {"AnimationSets", "data/anims", "", ".animset",
     [](const std::string& stem) {
         return "Sequence { name " + stem + " fileName gfx/balls/normal/red/roll playbackRate 24 }\n";
     }},
    {"Effects", "data/effects", "", ".effect",
     [](const std::string&) { return std::string("Version 2\nEffectDefinition\n{\n}\n"); }},
    // The frames of the balls' roll, which every level plays: the level's
    // first seconds draw hundreds of them.
    {"FramesFoundByPattern", "data/gfx/balls/normal/red", "roll", ".tpl",
     [](const std::string&) { return BallFrame(); }},
    // The thumbnails of the level played.
    {"LevelThumbnails", "data/maps/quarry", "thumb_", ".tpl", [](const std::string&) { return SmallPicture(); }},
    {"StringFiles", "data/locale/strings", "English", ".txt",
     [](const std::string& stem) { return "#P" + stem + " \"abc\"\n"; }},
    {"Packs", "", "", ".qpk", [](const std::string&) { return SmallPack(); }},
    {"StartScreens", "StrapScreens/English", "", ".tpl", [](const std::string&) { return SmallPicture(); }, true,
     {0, 640 * 480 * 2}},
    // Each splash screen is shown for eight seconds, a mod's too: the level
    // comes after as many of them as the memory holds.
    {"SplashScreens", "splash", "", ".tpl", [](const std::string&) { return SmallPicture(); }, false},
    {"ConfigFiles", "data", "", ".cfg", [](const std::string&) { return std::string("// nothing\n"); }},
    {"Sounds", "data/sound", "", ".ogg", [](const std::string&) { return std::string("OggS"); }},
    {"Levels", "data/levels/classic", "", ".txt", [](const std::string&) { return std::string("x\n"); }},
};

// The name of the file numbered `number`: the mod's marker in it, as long
// as asked.
std::string ModFileName(const Kind& kind, int number, std::size_t length)
{
    std::string stem = std::string(kind.prefix) + "AMod" + std::to_string(10'000 + number);
    const std::size_t extension = std::string(kind.extension).size();
    if (stem.size() + extension < length)
        stem += std::string(length - extension - stem.size(), 'x');
    return stem + kind.extension;
}

void AddFiles(const Kind& kind, const fs::path& disc, int count, std::size_t nameLength)
{
    const fs::path folder = disc / kind.folder;
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const std::string name = ModFileName(kind, i, nameLength);
        std::ofstream(folder / name, std::ios::binary) << kind.bytes(fs::path(name).stem().string());
    }
}

using ModDisc::GamePeaks;
using ModDisc::ReadGamePeaks;

// The disc with the mods' part filled by animation sets, which every run
// copies by hard links, and the game's peaks on it with nothing more.
class ModKinds : public testing::TestWithParam<std::tuple<Kind, std::size_t>>
{
protected:
    static void SetUpTestSuite()
    {
        s_filled = std::make_unique<TempFolder>();
        ModDisc::CopyDisc(*s_filled);
        for (const char* folder : {"splash", "StrapScreens"})
            fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, s_filled->Path() / folder, fs::copy_options::recursive);
        ModDisc::WriteAnimationSets(s_filled->Path(), 512);
        std::ifstream played(fs::path(QUIL_SOURCE_DIR) / "tests/data/play/freeplay-win.script");
        std::ofstream script(s_filled->Path() / "load.script");
        // Free Play's first level, to its start; its first shots would add
        // nothing the game keeps.
        for (std::string line; std::getline(played, line);) {
            if (!line.starts_with("#") && std::stod(line) > 34.0)
                break;
            script << line << "\n";
        }
        script << "52.0 close\n";
    }

    static void TearDownTestSuite() { s_filled.reset(); }

    // What the run printed and logged is kept in files: twenty thousand
    // files refused may make more lines than this program's heap, the
    // game's own, could hold.
    struct Run
    {
        int status = -1;
        std::string outputEnd;
        fs::path log;
        GamePeaks peaks;
    };

    static Run RunWith(const TempFolder& save, const std::function<void(const fs::path& disc)>& add)
    {
        TempFolder disc;
        fs::copy(s_filled->Path(), disc.Path(), fs::copy_options::recursive | fs::copy_options::create_hard_links);
        add(disc.Path());
        const fs::path output = save.Path() / "output.txt";
        Run run;
        run.status = RunShellCommand("QUIL_HEAP_STATS='" + (save.Path() / "heap-stats.txt").string() + "' " +
                                     ModDisc::DiscCommand(disc, save, s_filled->Path() / "load.script") + " > '" +
                                     output.string() + "'")
                         .status;
        // The report that ends a run comes last, past the lines of the
        // files refused.
        std::ifstream printed(output, std::ios::binary | std::ios::ate);
        const std::streamoff size = printed.tellg();
        printed.seekg(std::max<std::streamoff>(0, size - 20000));
        run.outputEnd.assign(std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>());
        run.log = save.Path() / "Logs/application.log";
        run.peaks = ReadGamePeaks(save.Read("heap-stats.txt"));
        return run;
    }

    // The game's peaks on the filled disc with no file of any kind more.
    static const GamePeaks& WithoutFiles()
    {
        static const GamePeaks s_peaks = [] {
            const TempFolder save;
            return RunWith(save, [](const fs::path&) {}).peaks;
        }();
        return s_peaks;
    }

    static inline std::unique_ptr<TempFolder> s_filled;
};

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

TEST_P(ModKinds, TwentyThousandMoreFilesOfAKindLeaveTheGamesPeakAsItWas)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    // Named apart: a lambda may not take a structured binding with clang 14.
    const Kind& kind = std::get<0>(GetParam());
    const std::size_t nameLength = std::get<1>(GetParam());
    const GamePeaks& before = WithoutFiles();
    const TempFolder save;
    const Run run = RunWith(save, [&](const fs::path& disc) { AddFiles(kind, disc, FILES, nameLength); });
    ASSERT_EQ(run.status, 0) << run.outputEnd;
    EXPECT_EQ(run.outputEnd.find("ASSERTION FAILURE:"), std::string::npos) << run.outputEnd;
    // Whatever is refused is the mods': a line that names a file names one
    // of theirs, or their folder.
    std::ifstream lines(run.log);
    bool isLoaded = false;
    for (std::string line; std::getline(lines, line);) {
        isLoaded = isLoaded || line.find("GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing") !=
                                   std::string::npos;
        if (line.find("too big for the game") == std::string::npos && line.find("left out") == std::string::npos)
            continue;
        // A count's line names the folder or sequence, not one of the files.
        if (line.find(" of the mods' ") != std::string::npos)
            continue;
        const std::size_t name = line.find('\'');
        if (name != std::string::npos) {
            EXPECT_NE(line.substr(name, line.find('\'', name + 1) - name).find("Mod"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(isLoaded, kind.isLevelReached) << run.outputEnd;
    ASSERT_GE(before.region[0], 0) << "no figures without the files";
    ASSERT_GE(run.peaks.region[0], 0) << "no figures";
    for (int region = 0; region < 2; ++region) {
        EXPECT_LE(run.peaks.region[region] - before.region[region], kind.ownMore[region] + TOLERANCE)
            << "MEM" << region + 1 << ": " << before.region[region] << " bytes without the files, "
            << run.peaks.region[region] << " with " << FILES;
    }
    RecordProperty("mem1_growth", std::to_string(run.peaks.region[0] - before.region[0]));
    RecordProperty("mem2_growth", std::to_string(run.peaks.region[1] - before.region[1]));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModKinds, testing::Combine(testing::ValuesIn(KINDS), testing::Values(std::size_t{0}, LONG_NAME)),
                         [](const testing::TestParamInfo<std::tuple<Kind, std::size_t>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 0 ? "ShortNames" : "LongNames");
                         });
}

namespace ModKindsProgram
{
// A mod's pictures in play, with the mods' part empty so that as many of
// them as it holds are used: twenty thousand frames beside the red ball's,
// which the game's own roll lists by its pattern. An adventure level's
// balls and movers draw thousands of them, and what their drawing takes
// (their texels, decoded at the first drawing) is the mods' as their
// reading was: the game's peaks are those of the same play without them,
// and none of the game's pictures is refused.
TEST(ModPicturesInPlay, AnAdventureLevelDrawingAModsFramesLeavesTheGamesPeakAsItWas)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    const auto play = [](int frames, std::string& log) {
        const TempFolder disc;
        const TempFolder save;
        ModDisc::CopyDisc(disc);
        const fs::path red = disc.Path() / "data/gfx/balls/normal/red";
        for (int i = 0; i < frames; ++i)
            fs::copy_file(red / "roll00.tpl", red / ("rollAMod" + std::to_string(10'000 + i) + ".tpl"));
        const ProgramRun run =
            ModDisc::RunOnDisc(disc, save, fs::path(QUIL_SOURCE_DIR) / "tests/data/play/shops.script",
                               "QUIL_RANDOM_SEED=9127 QUIL_HEAP_STATS='" + (save.Path() / "heap-stats.txt").string() +
                                   "' ");
        EXPECT_EQ(run.status, 0) << run.output.substr(0, 30000);
        log = save.Read("Logs/application.log");
        return ReadGamePeaks(save.Read("heap-stats.txt"));
    };
    std::string log;
    const GamePeaks without = play(0, log);
    const GamePeaks with = play(FILES, log);
    EXPECT_NE(log.find("SceneViewport EVENT: GameWon OLD: Playing NEW: Won"), std::string::npos);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t name = line.find('\'');
        if (line.find("too big for the game") != std::string::npos && name != std::string::npos) {
            EXPECT_NE(line.substr(name, line.find('\'', name + 1) - name).find("AMod"), std::string::npos) << line;
        }
    }
    ASSERT_GE(without.region[0], 0) << "no figures without the frames";
    for (int region = 0; region < 2; ++region) {
        EXPECT_LE(with.region[region] - without.region[region], TOLERANCE)
            << "MEM" << region + 1 << ": " << without.region[region] << " bytes without the frames, "
            << with.region[region] << " with " << FILES;
    }
}
}
