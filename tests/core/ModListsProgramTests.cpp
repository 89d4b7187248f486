// The lists a mod replaces to name many more files: a stage list naming
// levels of its own, and the sound list naming sounds of its own. What is
// made of their entries (the levels' data, their names localized for the
// level list, the campaign's tables, the committed sounds) is the mods'
// part's of the memory: Free Play's first level plays to its tally, and the
// game's own peaks of both regions are those of the same play with no mod.
#include "tests/core/ModDisc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <iterator>
#include <ostream>
#include <string>

namespace ModListsProgram
{
namespace fs = std::filesystem;
using FileTestSupport::TempFolder;
using ModDisc::GamePeaks;

// As the kinds of a mod's files are measured: room for the order the
// loading threads take memory in.
constexpr long TOLERANCE = 64 * 1024;
// Past the bound on a name a mod's file may have on most file systems less
// the longest folder it goes in.
constexpr std::size_t LONG_NAME = 240;

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Shape
{
    const char* name;
    std::function<void(const fs::path& data)> add;
};

const Shape SHAPES[] = {
    // Each file under the 64 KiB a level file may hold; 35 of them ended
    // the game when Free Play was chosen.
    {"LevelsWithLongDisplayNames",
     [](const fs::path& data) {
         std::string level = ReadFile(data / "levels/classic/Level00.lvl");
         const std::string name = "LevelDisplayName \"First Light\"";
         level.replace(level.find(name), name.size(), "LevelDisplayName \"" + std::string(60'000, 'n') + "\"");
         for (int i = 0; i < 35; ++i)
             std::ofstream(data / ("levels/classic/ModLevel" + std::to_string(i) + ".lvl"), std::ios::binary)
                 << level;
         ModDisc::WriteNumbered(data / "levels/classicStages.txt", "Stage\n{\n", "    classic ModLevel%.lvl", 35,
                                "}\n", std::ios::app);
     }},
    // Every stage list naming nine hundred more, each file name as long as
    // a file system allows less the longest folder it goes in: the
    // campaign's tables are made of the names.
    {"LevelsWithLongFileNames",
     [](const fs::path& data) {
         const std::string stem = "ModLevel%" + std::string(LONG_NAME - 14, 'x');
         const std::string level = ReadFile(data / "levels/classic/Level00.lvl");
         for (int i = 0; i < 900; ++i) {
             const std::string name =
                 stem.substr(0, stem.find('%')) + std::to_string(i) + stem.substr(stem.find('%') + 1) + ".lvl";
             std::ofstream(data / "levels/classic" / name, std::ios::binary) << level;
         }
         for (const auto& file : fs::directory_iterator(data / "levels"))
             if (file.path().filename().string().ends_with("Stages.txt"))
                 ModDisc::WriteNumbered(file.path(), "Stage\n{\n", "    classic " + stem + ".lvl", 900, "}\n",
                                        std::ios::app);
     }},
    // The game's click, named a thousand times more under long names.
    {"SoundsOfTheGamesFile",
     [](const fs::path& data) {
         ModDisc::WriteNumbered(data / "GameSounds.txt", "",
                                "Sound AMod%" + std::string(1'490, 's') + " { file ui_click }", 1'000, "",
                                std::ios::app);
     }},
};

class ModLists : public testing::TestWithParam<Shape>
{
protected:
    struct Play
    {
        int status = -1;
        std::string output;
        bool isWon = false;
        GamePeaks peaks;
    };

    // Free Play's first level to its win, on a new save.
    static Play PlayOn(const std::function<void(const fs::path& data)>& add)
    {
        const TempFolder disc;
        const TempFolder save;
        ModDisc::CopyDisc(disc);
        add(disc.Path() / "data");
        const ProgramRun run =
            ModDisc::RunOnDisc(disc, save, fs::path(QUIL_SOURCE_DIR) / "tests/data/play/freeplay-win.script",
                               "QUIL_HEAP_STATS='" + (save.Path() / "heap-stats.txt").string() + "' ");
        Play play;
        play.status = run.status;
        play.output = run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 20'000));
        play.isWon = save.Read("Logs/application.log").find("SceneViewport EVENT: GameWon") != std::string::npos;
        play.peaks = ModDisc::ReadGamePeaks(save.Read("heap-stats.txt"));
        return play;
    }

    static const Play& WithoutMods()
    {
        static const Play s_play = PlayOn([](const fs::path&) {});
        return s_play;
    }
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

TEST_P(ModLists, FreePlaysFirstLevelIsWonAndTheGamesPeaksStayAsWithNoMod)
{
#if !QUIL_REPLACE_GLOBAL_NEW
    GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to keep them";
#endif
    const Play& without = WithoutMods();
    ASSERT_TRUE(without.isWon) << without.output;
    ASSERT_GE(without.peaks.region[0], 0) << "no figures without the mod";
    const Play with = PlayOn(GetParam().add);
    ASSERT_EQ(with.status, 0) << with.output;
    EXPECT_TRUE(with.isWon) << with.output;
    ASSERT_GE(with.peaks.region[0], 0) << "no figures";
    for (int region = 0; region < 2; ++region) {
        EXPECT_LE(with.peaks.region[region] - without.peaks.region[region], TOLERANCE)
            << "MEM" << region + 1 << ": " << without.peaks.region[region] << " bytes with no mod, "
            << with.peaks.region[region] << " with it";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ModLists, testing::ValuesIn(SHAPES),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });
}
