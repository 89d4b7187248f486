#pragma once
// A copy of the game's disc for one run of the program, the mods' files a
// test adds to it, and the run itself: shared by the tests that run the game
// over mods.
#include "tests/ProgramRun.h"
#include "tests/files/FileTestSupport.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <string>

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
}
