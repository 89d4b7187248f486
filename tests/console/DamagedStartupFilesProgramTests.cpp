// The release program over a disc or save folder with one damaged file the
// game reads at every start, or reads when the player gets to it (a
// campaign opened, a level loaded, both from the console). None may abort
// or hang the program: a file of the disc the game cannot start without
// ends it with the engine's report (status 1), one of the save folder is
// reported and skipped, a damaged level datum sends the player back to the
// menus with a box, and a file too big for the memory that reads it is
// refused before it fills the heap. Each damage is reported once, naming
// the file.
#include "core/LogRepeatFolder.h"
#include "tests/GameRun.h"
#include "tests/ProgramRun.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace ConsoleTestSupport;

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace DamagedStartupFiles
{
namespace fs = std::filesystem;

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An Ogg page's checksum: CRC-32 of polynomial 0x04C11DB7, not reflected,
// over the page with its checksum field zeroed.
void SealOggPage(std::string& ogg, size_t page)
{
    const size_t segments = static_cast<unsigned char>(ogg[page + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        length += static_cast<unsigned char>(ogg[page + 27 + i]);
    for (size_t i = 22; i < 26; ++i)
        ogg[page + i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(ogg[page + i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    for (size_t i = 0; i < 4; ++i)
        ogg[page + 22 + i] = static_cast<char>(crc >> (8 * i));
}

void WriteLittleEndian(std::string& bytes, size_t at, uint64_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A sound file of the disc with its sample rate, in the first page, made
// another.
void SetOggRate(const fs::path& path, uint32_t rate)
{
    std::string ogg = ReadBytes(path);
    WriteLittleEndian(ogg, ogg.find("\x01vorbis") + 12, rate, 4);
    SealOggPage(ogg, 0);
    WriteBytes(path, ogg);
}

// A sound file of the disc whose last page claims the samples given.
void SetOggLength(const fs::path& path, uint64_t samples)
{
    std::string ogg = ReadBytes(path);
    const size_t last = ogg.rfind("OggS");
    WriteLittleEndian(ogg, last + 6, samples, 8);
    SealOggPage(ogg, last);
    WriteBytes(path, ogg);
}

void AppendBigEndian(std::ofstream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.write(bytes, 4);
}

// A pack whose dictionary lists that many empty files, written a piece at a
// time: the test program's own heap is the game's.
void WriteBigPack(const fs::path& path, uint32_t entries)
{
    std::ofstream out(path, std::ios::binary);
    out.write("\0\0\0\0\0\0\0\0", 8);
    AppendBigEndian(out, 0);
    AppendBigEndian(out, 16);
    out.write("\0\0\0\0\0\0\0\0\0", 9);
    AppendBigEndian(out, entries);
    for (uint32_t i = 0; i < entries; ++i) {
        const std::string name = "f/" + std::to_string(i);
        AppendBigEndian(out, static_cast<uint32_t>(name.size()));
        out << name;
        AppendBigEndian(out, 0);
        AppendBigEndian(out, 0);
    }
    out.write("\0\0\0\0\0\0\0", 7);
}

// A file of that size: the head, then the line over and over, the last time
// cut to fit.
void WriteRepeated(const fs::path& path, const std::string& head, const std::string& line, size_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (size_t written = head.size(); written < size; written += line.size())
        out << line.substr(0, size - written);
}

// The module container of the host's linker (platform/host/HostModuleFile.h).
std::string ModuleFile(const char* magic, uint32_t dataBlockSize)
{
    std::string bytes(magic, 4);
    for (uint32_t value : {1u, dataBlockSize, 0u, 1u})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(value >> shift);
    bytes += std::string("\0\0\0\x0dGetMemoryPack\0\0\0\0", 21);
    return bytes;
}

struct Damage
{
    const char* name;
    // Damages the copy of the disc (its top folder) and the save folder.
    std::function<void(const fs::path& disc, const fs::path& save)> damage;
    // Each in the output once; "DISC" and "SAVE" stand for the folders.
    std::vector<std::string> reports;
    // The engine's report ends the program (status 1); else the game runs
    // on until its script closes the window (status 0), or it quits once
    // the start-up files are read and writes its settings (status 0 or 1).
    bool isFatal = false;
    bool quits = false;
    const char* options = "";
    // What the player does before the window is closed: input-script lines.
    std::string script = "";
    // Lines of the log, in this order; they need the developer's log.
    std::vector<std::string> logLines = {};
};

const char* const DEVELOPER = "-Developer 1";

// A command typed at the console at 3 s waits for the game to be loaded.
constexpr double CONSOLE_AT = 3.0;

const std::string LOAD_CLASSIC = ConsoleCommand(CONSOLE_AT, "Load Level01 Classic easy");
const std::string LOAD_RADIRAZE = ConsoleCommand(CONSOLE_AT, "Load Level01 RadirazeRorIdur easy");
const std::string RADIRAZE_LEVEL = "data/levels/radirazeroridur/Level01.lvl";

// The level refused, the game back at the menus with a box naming it.
const std::vector<std::string> BACK_AT_THE_MENUS = {
    "GameState EVENT: EndGameRequested OLD: LoadingScene NEW: LoadingMenus",
    "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus", "GameUI: pushing screen MessageBox"};

// The level played: OK on the how-to-play screen and on the help after it.
const std::string START_PLAYING = "14.0 pointer 0 0.482\n14.5 press A\n14.6 release A\n16.0 press A\n16.1 release A\n";
const std::vector<std::string> IN_PLAY = {"GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                                          "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing"};

// The file's text with each "from" made "to".
void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = ReadBytes(path);
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    WriteBytes(path, text);
}

// Every number of the file, outside its comments, made that text.
void ReplaceEveryNumber(const fs::path& path, const std::string& number)
{
    const std::string text = ReadBytes(path);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            const size_t end = std::min(text.find('\n', i), text.size());
            out.append(text, i, end - i);
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(text[i])) &&
                   (i == 0 || !std::isalpha(static_cast<unsigned char>(text[i - 1])))) {
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
                ++i;
            out += number;
        } else {
            out += text[i++];
        }
    }
    WriteBytes(path, out);
}

// The file's first half.
// Cut just inside the first block that opens past the middle, so that the
// cut is a damage wherever the data's blocks happen to end.
void CutInHalf(const fs::path& path)
{
    const std::string text = ReadBytes(path);
    WriteBytes(path, text.substr(0, text.find('{', text.size() / 2) + 1));
}

// The file and one long line after it, to a file of that size: under the
// size a text file may have, so that the line is what is read.
void AppendLongLine(const fs::path& path, const std::string& head, size_t size, const std::string& tail)
{
    const size_t length = size - fs::file_size(path) - 2 - head.size() - tail.size();
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "\n" << head;
    const std::string piece(100'000, 'a');
    for (size_t written = 0; written < length; written += piece.size())
        out << piece.substr(0, std::min(piece.size(), length - written));
    out << tail << "\n";
}

std::string Expand(std::string text, const fs::path& disc, const fs::path& save)
{
    for (const auto& [word, folder] : {std::pair<std::string, fs::path>{"DISC", disc}, {"SAVE", save}}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            text.replace(at, word.size(), folder.string());
    }
    return text;
}

const char* const LOADING_FAILED = "could not load its data:\nSyntax error occured on line number ";
const char* const PLAYER_VALUES = "DetailLevel 0.5\nShowFPS true\n";

Damage LongLineInStageFile(const char* name, const std::string& file, const std::string& campaignEvent)
{
    return {name,
            [file](const fs::path& disc, const fs::path&) {
                AppendLongLine(disc / "data/levels" / file, "", 2'096'000, "");
            },
            {"Error in stage file levels/" + file + " on line ",
             ": A word or quoted text longer than 65536 bytes, which no data holds."},
            false,
            false,
            DEVELOPER,
            ConsoleCommand(CONSOLE_AT, "Event " + campaignEvent),
            {}};
}

const Damage DAMAGES[] = {
    {"EmptyGameFont", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/locale/fonts/Zarel3_Common.fontdef", "");
     },
     {std::string(LOADING_FAILED) + "1 in file 'locale/fonts/Zarel3_Common.fontdef'"}, true},
    {"BrokenGameFont", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/locale/fonts/Zarel3_Common.fontdef", "Font {\n FontChar \"a\" { Colour 1 } }\n");
     },
     {std::string(LOADING_FAILED) + "2 in file 'locale/fonts/Zarel3_Common.fontdef'"}, true},
    {"EmptyResourceGroups", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/ResourceGroups.txt", "\n");
     },
     {"could not load its data:\nRequirement check failure error occured on line number 1 in file "
      "'ResourceGroups.txt'"},
     true},
    {"ResourceGroupsCutShort", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/ResourceGroups.txt", "Group Menu {\n Screens { a b\n");
     },
     {std::string(LOADING_FAILED) + "2 in file 'ResourceGroups.txt' on key 'Group'"}, true},
    {"CrashInGameVars", [](const fs::path&, const fs::path& save) {
         WriteBytes(save / "GameVars.txt", std::string("Crash\n") + PLAYER_VALUES);
     },
     {"ERROR: line 1 of 'SAVE/GameVars.txt': the Crash command is not run from the player's settings"}, false, true},
    {"CrashInBinds", [](const fs::path&, const fs::path& save) {
         WriteBytes(save / "Binds.cfg", "bind F3 \"Help\"\nCrash\n");
     },
     {"ERROR: line 2 of 'SAVE/Binds.cfg': the Crash command is not run from the player's settings"}, false, true},
    {"LongLineInKeyedFile", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/GameSounds.txt", "Sound Long\n{\n file ui_click\n}\nUnknownKey ", "x",
                       2 * 1024 * 1024 - 100);
     },
     {"Validation error occured on line number 5 in file 'GameSounds.txt' on key 'UnknownKey'",
      "Reading of the sound definitions stopped at the error above; 1 sounds were read."},
     false},
    {"BigProfileList", [](const fs::path&, const fs::path& save) {
         WriteRepeated(save / "Profiles/Profiles.dat", "Player1\n", "Player1\n", 3'000'000);
     },
     {"ERROR: 'SAVE/Profiles/Profiles.dat' was not read: it holds 3000000 bytes, more than the 1048576 a saved "
      "file may hold."},
     false},
    {"BigProfile", [](const fs::path&, const fs::path& save) {
         WriteBytes(save / "Profiles/Profiles.dat", "Player1\nPlayer1\n");
         WriteRepeated(save / "Profiles/Player1.prf", "", std::string("CHNK\0\0\0\x01\0\0\0\x0b", 12) + "0123456789",
                       3'700'000);
     },
     {"ERROR: 'SAVE/Profiles/Player1.prf' was not read: it holds 3700000 bytes, more than the 1048576 a saved "
      "file may hold."},
     false},
    {"BigRanks", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/Ranks.txt", "", "1 Scribe\n", 3'000'000);
     },
     {"Ranks.txt: holds 3000000 bytes, more than the 2097152 a text file may hold; the player holds no rank."}, false},
    {"ManyRanks", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/Ranks.txt", "", "1 S\n", 2'000'000);
     },
     {"Ranks.txt: holds more than the 1000 ranks a table may hold; the ranks end there."}, false},
    {"PackOf300000Entries", [](const fs::path& disc, const fs::path&) { WriteBigPack(disc / "big.qpk", 300'000); },
     {"big.qpk' is damaged: its dictionary holds 300000 entries, more than the 16384 a pack may hold."}, false},
    {"RandomPack", [](const fs::path& disc, const fs::path&) {
         std::string bytes(4000, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
         WriteBytes(disc / "random.qpk", bytes);
     },
     {"random.qpk' is damaged: its version is "}, false},
    {"OggClaimingAHundredMillionSamples", [](const fs::path& disc, const fs::path&) {
         SetOggLength(disc / "data/sound/level_complete.ogg", 100'000'000);
     },
     {"Error 8 opening sound file 'sound/level_complete.ogg' : Not enough memory or resources."}, false},
    {"OggOfRate2To31", [](const fs::path& disc, const fs::path&) {
         SetOggRate(disc / "data/sound/menu_theme.ogg", 0x7FFFFFFF);
     },
     {"Error 9 opening sound file 'sound/menu_theme.ogg' : The sound has more channels, or another sample rate, than "
      "the mixer takes."}, false},
    {"MemoryPackOf4GiBDataBlock", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "Zarel3.sel", ModuleFile("QSEL", 0));
         WriteBytes(disc / "MemPack.rso", ModuleFile("QRSO", 0xFFFFFFE0u));
     },
     {"/MemPack.rso is not a whole module"}, false},
    {"InputScriptIsAFolder", [](const fs::path& disc, const fs::path&) {
         fs::remove(disc / "close.txt");
         fs::create_directories(disc / "close.txt");
     },
     {"Input script DISC/close.txt is a folder, not a file; it is not played"}, false, true},
    {"DeveloperMaybe", [](const fs::path&, const fs::path&) {},
     {"ERROR: Game variable 'Developer' refused 'maybe': it takes true, false, 1 or 0."}, false, false,
     "-Developer maybe"},
    // A stage file with one long line, opened as a player opens it:
    // refused at that line, the campaign without it.
    LongLineInStageFile("LongLineInClassicStages", "classicStages.txt", "SelectFreeplayCampaign classic"),
    LongLineInStageFile("LongLineInSurvivalStages", "survivalStages.txt", "SelectFreeplayCampaign survival"),
    LongLineInStageFile("LongLineInZivadiduvStages", "zivadiduvStages.txt", "SelectFreeplayCampaign zivadiduv"),
    LongLineInStageFile("LongLineInRadirazeRorIdurStages", "radirazeroridurStages.txt",
                        "SelectFreeplayCampaign radirazeroridur"),
    LongLineInStageFile("LongLineInPuzzleStages", "PuzzleStages.txt", "SelectPuzzleCampaign"),
    LongLineInStageFile("LongLineInAdventureStages", "AdventureStages.txt", "SelectAdventureCampaign"),
    // Damaged levels, loaded from the console: each refused with where and
    // why, the game back at the menus with a box.
    {"LevelFileOf2MiBOfItsOwnLines", [](const fs::path& disc, const fs::path&) {
         const fs::path level = disc / "data/levels/classic/Level01.lvl";
         const std::string text = ReadBytes(level);
         WriteRepeated(level, "", text, 2 * 1024 * 1024);
     },
     {"The level Level01 could not be built: The level file 'levels/Classic/Level01.lvl' could not be read: it "
      "holds 2097152 bytes, more than the 65536 a level file may hold."},
     false, false, DEVELOPER, LOAD_CLASSIC, BACK_AT_THE_MENUS},
    // Numbers no level needs, which the level file still takes: the level
    // plays (the treasure caravan went round its ring millions of times a
    // step and never came back).
    {"WinTrainSpeed1e9", [](const fs::path& disc, const fs::path&) {
         ReplaceInFile(disc / RADIRAZE_LEVEL, "Speed 16", "Speed 1000000000");
     },
     {}, false, false, DEVELOPER, LOAD_RADIRAZE + START_PLAYING, IN_PLAY},
    // Roads whose caravans have no balls make a train and destroy it every
    // step (as the mode says): the log counts the repeats of those lines
    // rather than grow by 11 MB an hour.
    {"RoadsOfNoBalls", [](const fs::path& disc, const fs::path&) {
         ReplaceInFile(disc / RADIRAZE_LEVEL, "NumSpheresToSpawnWith 7", "NumSpheresToSpawnWith 0");
         ReplaceInFile(disc / RADIRAZE_LEVEL, "NumSpheresToSpawnWith 6", "NumSpheresToSpawnWith -1");
     },
     {}, false, false, DEVELOPER, LOAD_RADIRAZE + START_PLAYING,
     {"Creating a train.\nCreating a train.\nDestroying a train.\nDestroying a train.\n", "(The 4 lines above came "}},
    {"EveryLevelNumber2147483648", [](const fs::path& disc, const fs::path&) {
         ReplaceEveryNumber(disc / RADIRAZE_LEVEL, "2147483648");
     },
     {}, false, false, DEVELOPER, LOAD_RADIRAZE + START_PLAYING, IN_PLAY},
    {"LevelNumberNaN", [](const fs::path& disc, const fs::path&) {
         ReplaceInFile(disc / RADIRAZE_LEVEL, "Speed 42", "Speed nan");
     },
     {"The level file 'levels/RadirazeRorIdur/Level01.lvl' could not be read: line 23: Couldn't find expected "
      "floating-point expression."},
     false, false, DEVELOPER, LOAD_RADIRAZE, BACK_AT_THE_MENUS},
    {"GameplayDataTooLarge", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/maps/Caravanserai/pathGamePlayData.txt", "", "\n", 3'000'000);
     },
     {"could not be built: 'maps/Caravanserai/pathGamePlayData.txt' could not be read: it holds 3000000 bytes, more "
      "than the 2097152 a text file may hold."},
     false, false, DEVELOPER, LOAD_RADIRAZE, BACK_AT_THE_MENUS},
    {"GameplayDataAFolder", [](const fs::path& disc, const fs::path&) {
         const fs::path data = disc / "data/maps/Caravanserai/pathGamePlayData.txt";
         fs::remove(data);
         fs::create_directories(data);
     },
     {"could not be built: 'maps/Caravanserai/pathGamePlayData.txt' could not be read: it is a folder."}, false,
     false, DEVELOPER, LOAD_RADIRAZE, BACK_AT_THE_MENUS},
    {"GameplayDataMinScaleOutOfRange", [](const fs::path& disc, const fs::path&) {
         ReplaceInFile(disc / "data/maps/Caravanserai/pathGamePlayData.txt", "MinScale 1.0", "MinScale 50");
     },
     {"could not be built: Validation error occured on line number 5 in file "
      "'maps/Caravanserai/pathGamePlayData.txt' on key 'MinScale'"},
     false, false, DEVELOPER, LOAD_RADIRAZE, BACK_AT_THE_MENUS},
    {"PlaceablesCutInHalf", [](const fs::path& disc, const fs::path&) {
         CutInHalf(disc / "data/maps/geb/Placeables.txt");
     },
     {"could not be built: Error in placeables file 'maps/geb/Placeables.txt' on line "}, false, false, DEVELOPER,
     // Quit, so that the sanitizer build looks for leaks at the end.
     LOAD_CLASSIC + ConsoleCommand(19.5, "Quit"), BACK_AT_THE_MENUS},
    // UI files the game cannot start without: fatal, naming file and line.
    {"ProfilesScreenCutInHalf", [](const fs::path& disc, const fs::path&) {
         CutInHalf(disc / "data/UIScreens/Profiles.txt");
     },
     {"Syntax error on line 63 of buffer \"UIScreens/Profiles.txt\":\n\nERROR: Couldn't find expected '}' "
      "character."},
     true},
    {"StylesCutInHalf", [](const fs::path& disc, const fs::path&) { CutInHalf(disc / "data/UIStyles.txt"); },
     {"UIWidget::GetWidgetStateForName : Unknown state name \"\", on line 176 of 'UIStyles.txt'"}, true},
    {"StringTableWith2MiBLine", [](const fs::path& disc, const fs::path&) {
         const fs::path table = disc / "data/locale/strings/English.txt";
         AppendLongLine(table, "LongKey \"", 2'090'000, "\"");
     },
     {"of buffer \"locale/strings/English.txt\":\n\nERROR: A word or quoted text longer than 65536 bytes"}, true},
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedStartupFile : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedStartupFile, EndsByItselfWithOneReportAndNoValueLost)
{
    const Damage& c = GetParam();
    TempFolder disc;
    TempFolder save;
    for (const char* folder : {"data", "banner"})
        fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, disc.Path() / folder, fs::copy_options::recursive);
    disc.Write("data/Default.cfg", c.quits ? "Quit\n" : "");
    disc.Write("close.txt", c.script + "20.0 close\n");
    save.Write("GameVars.txt", PLAYER_VALUES);
    c.damage(disc.Path(), save.Path());
    const std::string gameVars = save.Read("GameVars.txt");

    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" + save.Path().string() +
        "' QUIL_DISC_DIR='" + disc.Path().string() + "' QUIL_INPUT_SCRIPT='" + (disc.Path() / "close.txt").string() +
        "' QUIL_DUMP_FRAMES='" + disc.Path().string() + ":1140' timeout -s KILL 300 '" QUIL_ZAREL3_PATH "' " +
        c.options);
    const std::string shown = run.output.substr(0, 30000);
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << shown;
    if (c.isFatal) {
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_EQ(CountOf(run.output, "ASSERTION FAILURE:"), 1u) << shown;
    } else {
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << shown;
        EXPECT_EQ(run.output.find("ASSERTION FAILURE:"), std::string::npos) << shown;
    }
    for (const std::string& report : c.reports)
        EXPECT_EQ(CountOf(run.output, Expand(report, disc.Path(), save.Path())), 1u)
            << Expand(report, disc.Path(), save.Path()) << "\n" << shown;
    const std::string log = ReadBytes(save.Path() / "Logs/application.log");
    size_t at = 0;
    for (const std::string& line : c.logLines) {
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    // A game the player went on in shows a picture, not a black screen.
    if (!c.script.empty()) {
        int width = 0, height = 0;
        const std::vector<uint8_t> frame = GoldenImage::ReadRgb((disc.Path() / "frame_001140.png").string(), width, height);
        ASSERT_FALSE(frame.empty());
        EXPECT_GT(std::count_if(frame.begin(), frame.end(), [](uint8_t value) { return value > 16; }), 10000);
    }

    // No value of the player's lost: the settings as they were, or kept
    // whole as the bad copy before they were written anew with the values.
    const std::string name = c.name;
    if (c.script.find("text Quit\n") != std::string::npos) {
        // Written anew at the end from the values the player's profile set,
        // which are the profile tests' to check.
    } else if (c.quits) {
        EXPECT_NE(save.Read("GameVars.txt").find("DetailLevel 0.5\n"), std::string::npos);
    } else {
        EXPECT_EQ(save.Read("GameVars.txt"), gameVars);
    }
    // Two a step once play begins, and a few while the level's intro runs.
    if (name == "RoadsOfNoBalls") {
        EXPECT_LE(CountOf(log, "Creating a train."), 3 * LogRepeatFolder::MOST_WRITTEN_REPEATS);
    }
    if (name == "CrashInGameVars") {
        EXPECT_EQ(save.Read("GameVars.bad"), gameVars);
    }
    if (name == "CrashInBinds") {
        EXPECT_EQ(save.Read("Binds.bad"), "bind F3 \"Help\"\nCrash\n");
        EXPECT_NE(save.Read("Binds.cfg").find("bind F3 \"Help\"\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStartupFile, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });
}
