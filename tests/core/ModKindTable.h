#pragma once
// The kinds of file the game reads, each with the shape of a mod that gives
// the game thousands of it: the table the kinds test (ModKinds) measures
// row by row, and the one every play of the game is checked against. Run
// with QUIL_READ_KINDS, the game writes each kind of file it opens
// (HostReadKinds); a kind no row holds fails the play that read it, so
// that a kind of file the game comes to read is measured once it is in the
// table. The rows and the kinds they hold are listed at the head of
// ModKindsProgramTests.cpp.
#include "files/DataSetManifest.h"
#include "files/PackFileWriter.h"
#include "files/ParseFile.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "platform/wii/WiiNANDQuilFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ModKindTable
{
namespace fs = std::filesystem;

inline std::string ReadSourceFile(const fs::path& relative)
{
    std::ifstream file(fs::path(QUIL_SOURCE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A picture of 8 x 8, for the kinds that are pictures.
inline std::string SmallPicture()
{
    const std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    return TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 8, 8);
}

// A pack that holds one small file.
inline std::string SmallPack()
{
    PackFileWriter writer;
    writer.AddFile("ModPack.txt", "x");
    return writer.Write().value();
}

struct Kind
{
    const char* name;
    // The kinds of file read that the row stands for, as the game's record
    // writes them (HostReadKinds), where '*' stands for any part of a name
    // and "**/" for any folders.
    std::vector<const char*> reads = {};
    // The files the mod adds: the disc's folder that holds them, how their
    // names begin and end, and their bytes, given the name without the
    // extension. No folder for a list whose entries name no file.
    const char* folder = nullptr;
    const char* prefix = "";
    const char* extension = "";
    std::function<std::string(const std::string& stem)> bytes = {};
    // A list of the game's, from the disc, that the mod replaces by the
    // game's own text and one entry more for each file (each number, when
    // they name no file), as many as a text file may hold; the entries go
    // between the two texts around them.
    const char* list = nullptr;
    std::function<std::string(int number, const std::string& stem)> entry = {};
    const char* beforeEntries = "";
    const char* afterEntries = "";
    // The most entries the list's reader takes; past it, some readers
    // refuse the block that holds them.
    int mostEntries = std::numeric_limits<int>::max();
    // What else the mod changes on the disc, before the files are added.
    std::function<void(const fs::path& disc)> setUp = {};
    // Whether the mods' part of the memory is filled before: a list read
    // where that part is full is refused whole, which tells nothing of what
    // its entries cost.
    bool isPartFilledFirst = true;
    // Whether Free Play's level is loaded by the end of the run.
    bool isLevelReached = true;
    // What the game keeps more of its own for having any file of the kind,
    // however many: a start screen of a mod's keeps the game's four loaded
    // while it is shown.
    long ownMore[2] = {0, 0};
};

// Whether the kind (a line of the record) is one the pattern stands for.
inline bool IsKindOf(std::string_view pattern, std::string_view kind)
{
    if (pattern.starts_with("**/")) {
        for (std::size_t at = 0;; at = kind.find('/', at) + 1) {
            if (IsKindOf(pattern.substr(3), kind.substr(at)))
                return true;
            if (kind.find('/', at) == std::string_view::npos)
                return false;
        }
    }
    if (pattern.empty())
        return kind.empty();
    if (pattern[0] == '*') {
        for (std::size_t at = 0; at <= kind.size() && (at == 0 || kind[at - 1] != '/'); ++at)
            if (IsKindOf(pattern.substr(1), kind.substr(at)))
                return true;
        return false;
    }
    return !kind.empty() && pattern[0] == kind[0] && IsKindOf(pattern.substr(1), kind.substr(1));
}

// A stage file names at most 1,000 levels (StagesParser::MOST_LEVELS): the
// game's Classic stage has eight.
constexpr int STAGE_FILE_LEVELS = 900;

// A map's placeables that the mods' part holds: a level whose map it does
// not hold is not built.
constexpr int MAP_PLACEABLES = 500;

// Free Play's first level, its name as long as a level's file may hold: the
// level lists show the names of the levels a stage list names.
inline std::string LevelOfTheMod()
{
    std::string level = ReadSourceFile("data/levels/classic/Level00.lvl");
    const std::size_t name = level.find('"', level.find("LevelDisplayName")) + 1;
    return level.replace(name, level.find('"', name) - name, std::string(60'000, 'y'));
}

// The copy of a frame of the red ball's roll: drawn, its texels take 4.6 KB.
inline std::string BallFrame()
{
    return ReadSourceFile("data/gfx/balls/normal/red/roll00.tpl");
}

inline const Kind KINDS[] = {
    {.name = "UIScreens",
     .reads = {"listed data/UIScreens/**/*.txt"},
     .folder = "data/UIScreens",
     .extension = ".txt",
     .bytes = [](const std::string& stem) { return "screen " + stem + " {\n\twidget Label w { size 4 4 }\n}\n"; }},
    {.name = "AnimationSets",
     .reads = {"listed data/anims/**/*.animset"},
     .folder = "data/anims",
     .extension = ".animset",
     .bytes =
         [](const std::string& stem) {
             return "Sequence { name " + stem + " fileName gfx/balls/normal/red/roll playbackRate 24 }\n";
         }},
    {.name = "Effects",
     .reads = {"listed data/effects/**/*.effect"},
     .folder = "data/effects",
     .extension = ".effect",
     .bytes = [](const std::string&) { return std::string("Version 2\nEffectDefinition\n{\n}\n"); }},
    // The frames of the balls' roll, which every level plays: the level's
    // first seconds draw hundreds of them. A sequence's frames may lie in
    // any folder of the data.
    {.name = "FramesFoundByPattern",
     .reads = {"listed data/**/*.tpl"},
     .folder = "data/gfx/balls/normal/red",
     .prefix = "roll",
     .extension = ".tpl",
     .bytes = [](const std::string&) { return BallFrame(); }},
    // The thumbnails of the level played.
    {.name = "LevelThumbnails",
     .reads = {"listed data/maps/**/*.tpl"},
     .folder = "data/maps/quarry",
     .prefix = "thumb_",
     .extension = ".tpl",
     .bytes = [](const std::string&) { return SmallPicture(); }},
    {.name = "StringFiles",
     .reads = {"listed data/locale/strings/*.txt"},
     .folder = "data/locale/strings",
     .prefix = "English",
     .extension = ".txt",
     .bytes = [](const std::string& stem) { return "#P" + stem + " \"abc\"\n"; }},
    {.name = "Packs",
     .reads = {"listed *.qpk"},
     .folder = "",
     .extension = ".qpk",
     .bytes = [](const std::string&) { return SmallPack(); }},
    {.name = "StartScreens",
     .reads = {"listed StrapScreens/*/*.tpl"},
     .folder = "StrapScreens/English",
     .extension = ".tpl",
     .bytes = [](const std::string&) { return SmallPicture(); },
     .ownMore = {0, 640 * 480 * 2}},
    // Each splash screen is shown for eight seconds, a mod's too: the level
    // comes after as many of them as the memory holds.
    {.name = "SplashScreens",
     .reads = {"listed splash/*.tpl"},
     .folder = "splash",
     .extension = ".tpl",
     .bytes = [](const std::string&) { return SmallPicture(); },
     .isLevelReached = false},
    // The lists that name other files, each replaced by the game's own with
    // as many entries more as it may hold, each naming a file of the mod's
    // or, every other one in some rows, one of the game's: what is made of
    // either is the mods'. Read where the mods' part is full, such a list is
    // refused whole; read where it has room, what is made of its entries
    // shows, where it is not the mods'. Free Play's Classic stages, which
    // the run opens: a level names the most text a level may hold.
    {.name = "StageLists",
     .reads = {"named data/levels/*Stages.txt", "named data/levels/*/*.lvl"},
     .folder = "data/levels/classic",
     .extension = ".lvl",
     .bytes = [](const std::string&) { return LevelOfTheMod(); },
     .list = "data/levels/classicStages.txt",
     .entry = [](int, const std::string& stem) { return "    classic " + stem + ".lvl\n"; },
     .beforeEntries = "\nStage\n{\n",
     .afterEntries = "}\n",
     .mostEntries = STAGE_FILE_LEVELS,
     .isPartFilledFirst = false},
    {.name = "SoundList",
     .reads = {"named data/GameSounds.txt", "named data/sound/**/*.ogg"},
     .folder = "data/sound",
     .extension = ".ogg",
     .bytes = [](const std::string&) { return ReadSourceFile("data/sound/ui_hover.ogg"); },
     .list = "data/GameSounds.txt",
     .entry =
         [](int number, const std::string& stem) {
             return "\nSound " + stem + "\n{\n    file " + (number % 2 == 0 ? stem : std::string("ui_click")) +
                    "\n}\n";
         },
     .isPartFilledFirst = false},
    // The command files the first one runs.
    {.name = "ConfigFiles",
     .reads = {"named data/Default.cfg", "named data/**/*.cfg"},
     .folder = "data",
     .extension = ".cfg",
     .bytes = [](const std::string&) { return std::string("// nothing\n"); },
     .list = "data/Default.cfg",
     .entry = [](int, const std::string& stem) { return "exec " + stem + ".cfg\n"; },
     .isPartFilledFirst = false},
    {.name = "Cursors",
     .reads = {"named data/CustomCursors.txt", "named data/cursors/**/*.tpl"},
     .folder = "data/cursors",
     .extension = ".tpl",
     .bytes = [](const std::string&) { return SmallPicture(); },
     .list = "data/CustomCursors.txt",
     .entry =
         [](int number, const std::string& stem) {
             return "\nCursor\n{\n    name " + stem + "\n    texture cursors/" +
                    (number % 2 == 0 ? stem : std::string("UIEDIT_Move")) + "\n    pointerPosition 0.5 0.5\n}\n";
         },
     .isPartFilledFirst = false},
    // A style's pictures are read when a widget takes the style: here none.
    {.name = "Styles",
     .reads = {"named data/UIStyles.txt"},
     .list = "data/UIStyles.txt",
     .entry =
         [](int, const std::string& stem) {
             return "\nWidgetStyle " + stem + "\n{\n\tNormal\n\t{\n\t\tBackground texture gfx/ui/button_middle\n\t}\n}\n";
         },
     .isPartFilledFirst = false},
    // The characters of the font every menu writes in, on pages of the
    // mod's: a character's page is its file's number.
    {.name = "Fonts",
     .reads = {"named data/locale/fonts/*.fontdef", "named data/locale/fonts/*.tpl"},
     .list = "data/locale/fonts/Zarel3_Common.fontdef",
     .entry =
         [](int number, const std::string&) {
             const char32_t code = 0x4E00 + static_cast<char32_t>(number);
             const std::string character = {static_cast<char>(0xE0 | (code >> 12)),
                                            static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                                            static_cast<char>(0x80 | (code & 0x3F))};
             return "    FontChar \"" + character + "\" { FontPage " + std::to_string(1 + number % 9) +
                    " Position (1, 1) Size (2, 48) ACWidths (0, 0) }\n";
         },
     .afterEntries = "}\n",
     .setUp =
         [](const fs::path& disc) {
             const fs::path fonts = disc / "data/locale/fonts";
             // The game's definition without the end of its block, which
             // comes after the mod's characters.
             std::string own = ReadSourceFile("data/locale/fonts/Zarel3_Common.fontdef");
             own.erase(own.rfind('}'));
             fs::remove(fonts / "Zarel3_Common.fontdef");
             std::ofstream(fonts / "Zarel3_Common.fontdef", std::ios::binary) << own;
             for (int page = 1; page <= 9; ++page)
                 std::ofstream(fonts / ("Zarel3_Common" + std::to_string(page) + ".tpl"), std::ios::binary)
                     << SmallPicture();
         },
     .isPartFilledFirst = false},
    // The lists whose entries name no file of their own, or the game's.
    {.name = "AnimationDefinitions",
     .reads = {"named data/AnimDefs.txt"},
     .list = "data/AnimDefs.txt",
     .entry =
         [](int, const std::string& stem) {
             return "Sequence { name " + stem + " fileName gfx/balls/normal/red/roll playbackRate 24 }\n";
         },
     .isPartFilledFirst = false},
    {.name = "Ranks",
     .reads = {"named data/Ranks.txt"},
     .list = "data/Ranks.txt",
     .entry = [](int number, const std::string& stem) { return std::to_string(2'000'000 + number) + " " + stem + "\n"; },
     .isPartFilledFirst = false},
    {.name = "ScreenGroups",
     .reads = {"named data/ResourceGroups.txt"},
     .list = "data/ResourceGroups.txt",
     .entry = [](int, const std::string& stem) { return "\nGroup " + stem + "\n{\n\tScreens { MainMenu }\n}\n"; },
     .isPartFilledFirst = false},
    {.name = "ScreenLayouts",
     .reads = {"named data/UIScreenLayout.txt"},
     .list = "data/UIScreenLayout.txt",
     .entry =
         [](int, const std::string& stem) { return "\nscreen " + stem + "\n{\n\twidget Label w { size 4 4 }\n}\n"; },
     .isPartFilledFirst = false},
    {.name = "BallSets",
     .reads = {"named data/GamePieceFlavors.txt"},
     .list = "data/GamePieceFlavors.txt",
     .entry =
         [](int, const std::string& stem) {
             return "\nSet \"" + stem +
                    "\"\n{\n    DisplayName #BallSetNormalName\n    Description #BallSetNormalDescription\n"
                    "    Cost 0\n    PointsRequired 0\n    Flavor red\n    {\n        Tint 222 42 36 255\n"
                    "        BallRollAnim BallRoll_red\n    }\n}\n";
         },
     .isPartFilledFirst = false},
    {.name = "Treasures",
     .reads = {"named data/TreasureFlavors.txt"},
     .list = "data/TreasureFlavors.txt",
     .entry =
         [](int, const std::string& stem) {
             return "\nFlavor " + stem + "\n{\n    TreasureAnim Gem_Ruby\n    Points 1000\n}\n";
         },
     .isPartFilledFirst = false},
    {.name = "Shooters",
     .reads = {"named data/ShooterDefs.txt"},
     .list = "data/ShooterDefs.txt",
     .entry =
         [](int, const std::string& stem) {
             return "\nShooter " + stem +
                    "\n{\n    DisplayName \"#ShooterNormalName\"\n    Description \"#ShooterNormalDescription\"\n"
                    "    Cost 0\n    PointsRequired 0\n    belowSpheresAnim Shooter_Normal_Below\n"
                    "    aboveSpheresAnim Shooter_Normal_Above\n    aboveEverythingTintedAnim Shooter_Normal_Tinted\n"
                    "    shadowTexture gfx/shooter/normal/shadow\n    primaryAmmoOffset (0, -26)\n"
                    "    secondaryAmmoOffset1 (-12.25, 28.25)\n    secondaryAmmoOffset2 (12.25, 28.25)\n}\n";
         },
     .isPartFilledFirst = false},
    {.name = "Powerups",
     .reads = {"named data/PowerupRules.txt"},
     .list = "data/PowerupRules.txt",
     .entry =
         [](int, const std::string& stem) {
             return "\nPowerup " + stem + "\n{\n    AssociatedFlavor red\n    SpawnWeight 1\n"
                    "    Icon gfx/powerups/icons/reverse\n    Level\n    {\n        cost 0\n        duration 4\n    }\n}\n";
         },
     .isPartFilledFirst = false},
    // The map of the level played, made the mod's: its placeables as many
    // as the mods' part holds, each with a picture (the kind of the
    // pictures the lists name), every other one of the mod's; its pictures
    // and texts the game's with a byte more (a mod's by their size), its
    // track the game's.
    {.name = "Map",
     .reads = {"named data/maps/*MapInfo.txt", "named data/maps/*/Placeables.txt", "named data/maps/*/*.zr#trk",
               "named data/maps/*/*GamePlayData.txt", "named data/maps/*/BACK_#*.tpl", "named data/gfx/**/*.tpl"},
     .folder = "data/gfx/AModScenery",
     .extension = ".tpl",
     .bytes = [](const std::string&) { return SmallPicture(); },
     .list = "data/maps/geb/Placeables.txt",
     .entry =
         [](int number, const std::string& stem) {
             return "Placeable\n{\n    name " + stem + "\n    texture " +
                    (number % 2 == 0 ? "gfx/AModScenery/" + stem : std::string("gfx/scenery/pyramid")) +
                    "\n    pos (10, 10)\n    drawLayer MidgroundAboveBalls\n}\n";
         },
     .mostEntries = MAP_PLACEABLES,
     .setUp =
         [](const fs::path& disc) {
             for (const char* file : {"data/maps/gebMapInfo.txt", "data/maps/geb/pathGamePlayData.txt",
                                      "data/maps/geb/BACK_01.tpl", "data/maps/geb/BACK_01_bgmask.tpl",
                                      "data/maps/geb/BACK_01_fgmask.tpl"}) {
                 const std::string bytes = ReadSourceFile(file);
                 fs::remove(disc / file);
                 std::ofstream(disc / file, std::ios::binary) << bytes << (std::string_view(file).ends_with(".txt") ? '\n' : '\0');
             }
         },
     .isPartFilledFirst = false},
    // The list of the game's own files, which tells them from a mod's: read
    // in the game's memory, as long as a list of the game's may be (the
    // game's own has under 2,000 lines), its text and an entry for each of
    // its lines; one longer is refused unread. Its entries' names are cut
    // to twenty letters, their numbers within them: as long as asked, they
    // would pass that length, and the list, refused unread, would cost
    // nothing.
    {.name = "Manifest",
     .reads = {"named data/Manifest.txt"},
     .list = "data/Manifest.txt",
     .entry = [](int, const std::string& stem) { return "1 " + stem.substr(0, 20) + ".txt\n"; },
     .mostEntries = int(DataSetManifest::MOST_FILES) - 2000,
     .isPartFilledFirst = false,
     .ownMore = {long(DataSetManifest::MOST_BYTES + DataSetManifest::MOST_FILES * 16), 0}},
    // The pictures of the player's save, as big as the game reads them:
    // each read whole in the game's memory at a save, however made.
    {.name = "SaveBanner",
     .reads = {"named banner/*.tpl"},
     .setUp =
         [](const fs::path& disc) {
             for (const char* picture : {"banner/saveBanner.tpl", "banner/saveIcon.tpl"}) {
                 std::string bytes = ReadSourceFile(picture);
                 bytes.resize(WiiNANDQuilFile::MAXIMUM_BANNER_PICTURE_SIZE);
                 fs::remove(disc / picture);
                 std::ofstream(disc / picture, std::ios::binary) << bytes;
             }
         },
     .ownMore = {long(WiiNANDQuilFile::MAXIMUM_BANNER_PICTURE_SIZE), 0}},
};

// The kinds of a record (the file QUIL_READ_KINDS names) that no row
// stands for.
inline std::vector<std::string> KindsNoRowHolds(const fs::path& record)
{
    std::vector<std::string> missing;
    std::ifstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        bool isHeld = false;
        for (const Kind& kind : KINDS)
            for (const char* pattern : kind.reads)
                isHeld = isHeld || IsKindOf(pattern, line);
        if (!isHeld)
            missing.push_back(line);
    }
    return missing;
}
}
