// The game's own memory over every kind of file the game reads, in the
// shape of a mod that gives it thousands of the kind: its peaks with them
// are those without, however long the files' names; whatever their reading,
// and what is made of them, takes is the mods' part's, or is refused. The
// files a mod adds beside the game's are measured with the mods' part of
// the memory already full; a list of the game's that a mod replaces to name
// many more, with that part empty (full, it refuses the list whole). And a
// mod's pictures in play, where the part has room for them: what their
// drawing takes is the mods' too.
//
// The table of kinds is tests/core/ModKindTable.h: every play of the game
// in the tests (the play-throughs, the soak, these runs) records the kinds
// it reads (QUIL_READ_KINDS) and fails on one no row holds, and each row's
// run here fails unless the game read its kinds. The kinds read, found by
// listing a folder (listed), by a name a list gives (named), or under a
// name the code gives (fixed), with their readers and the rows:
//   kind (data/: the disc's data)                   found   reader                          row
//   data/UIScreens/**/*.txt                         listed  GameUI                          UIScreens
//   data/anims/**/*.animset                         listed  AnimSystem                      AnimationSets
//   data/effects/**/*.effect                        listed  EffectSystem                    Effects
//   <a sequence's folder>/<name>*.tpl               listed  FrameFileLister, AnimSequence   FramesFoundByPattern
//   data/maps/<map>/thumb_*.tpl                     listed  TheGame, TextureManager         LevelThumbnails
//   data/locale/strings/<language>*.txt             listed  LocalizedStringTable            StringFiles
//   the disc's *.qpk                                listed  PlatformFileSystem              Packs
//   StrapScreens/<language>/*.tpl                   listed  StartScreenManager              StartScreens
//   splash/*.tpl                                    listed  LoadingScreenManager            SplashScreens
//   data/levels/<mode>Stages.txt                    fixed   GameCampaign, StagesParser      StageLists
//   data/levels/<mode>/*.lvl                        named   StagesParser, level parsers     StageLists
//   data/GameSounds.txt, data/sound/*.ogg           fixed, named  SoundSystem2D, Sound2D    SoundList
//   data/Default.cfg, data/**/*.cfg (exec)          fixed, named  ConfigFileLoader          ConfigFiles
//   data/CustomCursors.txt, its pictures            fixed, named  PlatformCursorSystem      Cursors
//   data/UIStyles.txt                               fixed   UIStyleManager                  Styles
//   data/locale/fonts/<font>_Common.fontdef, pages  named   FontBitmap                      Fonts
//   data/AnimDefs.txt                               fixed   AnimSystem                      AnimationDefinitions
//   data/Ranks.txt                                  fixed   RankInfo                        Ranks
//   data/ResourceGroups.txt                         fixed   GameUI                          ScreenGroups
//   data/UIScreenLayout.txt                         fixed   GameUI                          ScreenLayouts
//   data/GamePieceFlavors.txt                       fixed   GamePieceFlavor                 BallSets
//   data/TreasureFlavors.txt                        fixed   Treasures                       Treasures
//   data/ShooterDefs.txt                            fixed   ShooterStore                    Shooters
//   data/PowerupRules.txt                           fixed   Powerups                        Powerups
//   data/maps/<map>MapInfo.txt, <map>/Placeables.txt,
//     <map>/<track>.zr3trk, <track>GamePlayData.txt,
//     <map>/BACK_01*.tpl (a level's map, the HUD's track)  named  Map, TrackParser, PlaceablesParser  Map
//   data/gfx/**/*.tpl (by screens, styles, defs, placeables)  named  TextureManager         Map
//   data/Manifest.txt                               fixed   PlatformFileSystem              Manifest
//   banner/saveBanner.tpl, banner/saveIcon.tpl      fixed   WiiNANDQuilFile                 SaveBanner
// The player's profiles and settings are read too, but from the save
// folder: no mod's.
#include "tests/core/ModDisc.h"
#include "tests/core/ModKindTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ModKindsProgram
{
namespace fs = std::filesystem;
using FileTestSupport::TempFolder;
using ModKindTable::Kind;

constexpr int FILES = 20'000;
// The game's peak came out to the byte as with none for most kinds; 64 KiB
// leaves room for the order its loading threads take memory in, and a list
// of 20,000 entries of a pointer each would already pass it, as would the
// texels of four of a mod's frames drawn.
constexpr long TOLERANCE = 64 * 1024;
// Past the bound on a name a mod's file may have on most file systems less
// the longest folder it goes in.
constexpr std::size_t LONG_NAME = 240;

// The name of the file numbered `number` without its extension: the mod's
// marker in it, as long as asked.
std::string ModStem(const Kind& kind, int number, std::size_t length)
{
    std::string stem = std::string(kind.prefix) + "AMod" + std::to_string(10'000 + number);
    const std::size_t extension = std::string(kind.extension).size();
    if (stem.size() + extension < length)
        stem += std::string(length - extension - stem.size(), 'x');
    return stem;
}

// The mod: its files, and the list that names them, as many entries as the
// list may hold.
void AddFiles(const Kind& kind, const fs::path& disc, int count, std::size_t nameLength)
{
    if (kind.setUp)
        kind.setUp(disc);
    std::string list;
    if (kind.list) {
        std::ifstream own(disc / kind.list, std::ios::binary);
        list.assign(std::istreambuf_iterator<char>(own), std::istreambuf_iterator<char>());
        list += kind.beforeEntries;
    }
    const std::size_t listBound = ParseFile::MAXIMUM_TEXT_FILE_SIZE - std::string(kind.afterEntries).size();
    if (kind.folder)
        fs::create_directories(disc / kind.folder);
    // Files of the same bytes are links to the first: many of a kind are
    // copies of one file.
    std::string firstBytes;
    fs::path first;
    for (int i = 0; i < std::min(count, kind.mostEntries); ++i) {
        const std::string stem = ModStem(kind, i, nameLength);
        if (kind.list) {
            const std::string entry = kind.entry(i, stem);
            if (list.size() + entry.size() > listBound)
                break;
            list += entry;
        }
        if (!kind.folder)
            continue;
        const fs::path file = disc / kind.folder / (stem + kind.extension);
        const std::string bytes = kind.bytes(stem);
        if (!first.empty() && bytes == firstBytes) {
            fs::create_hard_link(first, file);
            continue;
        }
        std::ofstream(file, std::ios::binary) << bytes;
        if (first.empty()) {
            first = file;
            firstBytes = bytes;
        }
    }
    if (kind.list) {
        // The disc is linked to the filled one: the list is a new file, not
        // written through the link.
        fs::remove(disc / kind.list);
        std::ofstream(disc / kind.list, std::ios::binary) << list << kind.afterEntries;
    }
}

using ModDisc::GamePeaks;
using ModDisc::ReadGamePeaks;

// The name a refusal's line quotes first, if any: the apostrophe of the
// mods' part quotes nothing.
std::optional<std::string> RefusedName(std::string line)
{
    for (std::size_t at = line.find("mods'"); at != std::string::npos; at = line.find("mods'", at))
        line.erase(at + 4, 1);
    const std::size_t quote = line.find('\'');
    if (quote == std::string::npos)
        return std::nullopt;
    return line.substr(quote + 1, line.find('\'', quote + 1) - quote - 1);
}

// The game's disc, and the same with the mods' part filled by animation
// sets, which every run copies by hard links, and the game's peaks on each
// with nothing more.
class ModKinds : public testing::TestWithParam<std::tuple<Kind, std::size_t>>
{
protected:
    static void SetUpTestSuite()
    {
        s_script = std::make_unique<TempFolder>();
        s_discs[0] = std::make_unique<TempFolder>();
        ModDisc::CopyDisc(*s_discs[0]);
        for (const char* folder : {"splash", "StrapScreens"})
            fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, s_discs[0]->Path() / folder, fs::copy_options::recursive);
        s_discs[1] = std::make_unique<TempFolder>();
        fs::copy(s_discs[0]->Path(), s_discs[1]->Path(),
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        ModDisc::WriteAnimationSets(s_discs[1]->Path(), 512);
        std::ifstream played(fs::path(QUIL_SOURCE_DIR) / "tests/data/play/freeplay-win.script");
        std::ofstream script(s_script->Path() / "load.script");
        // Free Play's first level, to its start; its first shots would add
        // nothing the game keeps.
        for (std::string line; std::getline(played, line);) {
            if (!line.starts_with("#") && std::stod(line) > 34.0)
                break;
            script << line << "\n";
        }
        script << "52.0 close\n";
    }

    static void TearDownTestSuite()
    {
        for (std::unique_ptr<TempFolder>& disc : s_discs)
            disc.reset();
        s_script.reset();
    }

    // What the run printed and logged is kept in files: twenty thousand
    // files refused may make more lines than this program's heap, the
    // game's own, could hold.
    struct Run
    {
        int status = -1;
        std::string outputEnd;
        fs::path log;
        GamePeaks peaks;
        // The game's record of the kinds of file it read.
        fs::path kinds;
    };

    static Run RunWith(const TempFolder& save, bool isPartFilled,
                       const std::function<void(const fs::path& disc)>& add)
    {
        TempFolder disc;
        fs::copy(s_discs[isPartFilled]->Path(), disc.Path(),
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        add(disc.Path());
        const fs::path output = save.Path() / "output.txt";
        Run run;
        run.kinds = save.Path() / "read-kinds.txt";
        run.status = RunShellCommand("QUIL_HEAP_STATS='" + (save.Path() / "heap-stats.txt").string() +
                                     "' QUIL_READ_KINDS='" + run.kinds.string() + "' " +
                                     ModDisc::DiscCommand(disc, save, s_script->Path() / "load.script") + " > '" +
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

    // The game's peaks on either disc with no file of any kind more.
    static const GamePeaks& WithoutFiles(bool isPartFilled)
    {
        static std::optional<GamePeaks> s_peaks[2];
        if (!s_peaks[isPartFilled]) {
            const TempFolder save;
            s_peaks[isPartFilled] = RunWith(save, isPartFilled, [](const fs::path&) {}).peaks;
        }
        return *s_peaks[isPartFilled];
    }

    // Without and with the mods' part filled.
    static inline std::unique_ptr<TempFolder> s_discs[2];
    static inline std::unique_ptr<TempFolder> s_script;
};


}

namespace ModKindTable
{
void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}
}

namespace ModKindsProgram
{
TEST_P(ModKinds, TwentyThousandMoreFilesOfAKindLeaveTheGamesPeakAsItWas)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
    // Named apart: a lambda may not take a structured binding with clang 14.
    const Kind& kind = std::get<0>(GetParam());
    const std::size_t nameLength = std::get<1>(GetParam());
    const GamePeaks& before = WithoutFiles(kind.isPartFilledFirst);
    const TempFolder save;
    const Run run =
        RunWith(save, kind.isPartFilledFirst, [&](const fs::path& disc) { AddFiles(kind, disc, FILES, nameLength); });
    ASSERT_EQ(run.status, 0) << run.outputEnd;
    EXPECT_EQ(run.outputEnd.find("ASSERTION FAILURE:"), std::string::npos) << run.outputEnd;
    // The row's kinds are read, and every kind read has its row.
    std::vector<std::string> read;
    std::ifstream kinds(run.kinds);
    for (std::string line; std::getline(kinds, line);)
        read.push_back(line);
    for (const char* pattern : kind.reads) {
        EXPECT_TRUE(std::any_of(read.begin(), read.end(),
                                [pattern](const std::string& line) { return ModKindTable::IsKindOf(pattern, line); }))
            << pattern << " was not read";
    }
    for (const std::string& line : ModKindTable::KindsNoRowHolds(run.kinds))
        ADD_FAILURE() << "no row of the table holds the kind read: " << line;
    // Whatever is refused is the mods': a line that names a file names one
    // of theirs (the list it replaced among them), or their folder.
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
        const std::optional<std::string> named = RefusedName(line);
        EXPECT_TRUE(!named || named->find("Mod") != std::string::npos ||
                    (kind.list && fs::path(*named).filename() == fs::path(kind.list).filename()))
            << line;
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

INSTANTIATE_TEST_SUITE_P(Kinds, ModKinds, testing::Combine(testing::ValuesIn(ModKindTable::KINDS), testing::Values(std::size_t{0}, LONG_NAME)),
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
