#pragma once
// A copy of the game's disc for one run of the program, the mods' files a
// test adds to it, and the run itself: shared by the tests that run the game
// over mods.
#include "tests/ProgramRun.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ModDisc
{
namespace fs = std::filesystem;
using FileTestSupport::TempFolder;

// The game's data and banner, to be changed for one run.
inline void CopyDisc(const TempFolder& disc)
{
    for (const char* folder : {"data", "banner"})
        fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, disc.Path() / folder, fs::copy_options::recursive);
}

// The shell's command that runs the game on the disc, headless, playing the
// input script.
inline std::string DiscCommand(const TempFolder& disc, const TempFolder& save, const fs::path& script)
{
    return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" + save.Path().string() +
           "' QUIL_DISC_DIR='" + disc.Path().string() + "' QUIL_INPUT_SCRIPT='" + script.string() +
           "' timeout -s KILL 300 '" QUIL_ZAREL3_PATH "' -Developer 1";
}

// The game run so; `environment` holds "NAME=value " pairs.
inline ProgramRun RunOnDisc(const TempFolder& disc, const TempFolder& save, const fs::path& script,
                            const std::string& environment = "")
{
    return RunShellCommand(environment + DiscCommand(disc, save, script));
}

// The game started on the disc and closed once it is up, for a mod that
// ends its start: the report that ended it, from its "ASSERTION FAILURE:"
// on; empty, with a failure that shows the run's output, when the start
// did not end with one.
inline std::string RunToTheStartsReport(const TempFolder& disc, const TempFolder& save)
{
    disc.Write("close.txt", "16.0 close\n");
    const ProgramRun run = RunOnDisc(disc, save, disc.Path() / "close.txt");
    const std::size_t reported = run.output.find("ASSERTION FAILURE:");
    EXPECT_EQ(run.status, 1) << run.output.substr(0, 30000);
    if (reported == std::string::npos) {
        ADD_FAILURE() << "no report:\n" << run.output.substr(0, 30000);
        return std::string();
    }
    return run.output.substr(reported);
}

// `count` lines, each `line` with its number in place of its '%'.
inline void WriteNumbered(const fs::path& file, const std::string& head, const std::string& line, int count,
                          const std::string& tail, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream out(file, std::ios::out | mode);
    out << head;
    for (int i = 0; i < count; ++i)
        out << line.substr(0, line.find('%')) << i << line.substr(line.find('%') + 1) << "\n";
    out << tail;
}

// Sets of a hundred sequences each, sorting before the game's own; 512 of
// them fill the mods' part.
inline void WriteAnimationSets(const fs::path& disc, int count)
{
    for (int i = 0; i < count; ++i)
        WriteNumbered(disc / "data/anims" / ("AMod" + std::to_string(100 + i) + ".animset"), "",
                      "Sequence { name AMod" + std::to_string(i) +
                          "_% fileName gfx/balls/normal/red/roll playbackRate 24 }",
                      100, "");
}

// What the game kept of each region at its highest, apart from the mods'
// part: its main and small heaps' own peaks, by the names of the columns of
// the stats file (QUIL_HEAP_STATS). -1 without figures.
struct GamePeaks
{
    long region[2] = {-1, -1};
};

inline GamePeaks ReadGamePeaks(const std::string& stats)
{
    GamePeaks peaks;
    std::istringstream lines(stats);
    std::vector<std::string> names;
    std::vector<long> values;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        if (line.starts_with("# ")) {
            names.clear();
            words.ignore(2);
            for (std::string name; words >> name;)
                names.push_back(name);
            continue;
        }
        values.clear();
        for (long value; words >> value;)
            values.push_back(value);
    }
    if (values.size() != names.size())
        return peaks;
    std::map<std::string, long> column;
    for (std::size_t i = 0; i < names.size(); ++i)
        column[names[i]] = values[i];
    for (int region = 0; region < 2; ++region) {
        const std::string prefix = "mem" + std::to_string(region + 1) + "_game_";
        if (column.count(prefix + "main_peak") && column.count(prefix + "small_peak"))
            peaks.region[region] = column[prefix + "main_peak"] + column[prefix + "small_peak"];
    }
    return peaks;
}
}
